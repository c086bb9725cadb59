/*
 * Tests how LoadText picks the string for a numeric identifier from the process-wide current
 * language, its built-in German command prompts and the caller's default. LanguageWithTexts builds
 * and parses a LanguageFile in memory, SetCurrentLanguage installs it, and each test then calls
 * LoadText directly. The expected order is this: a present, non-empty entry of the text section
 * wins. A present but empty entry yields the default. An absent entry yields the built-in prompt,
 * then the default, then an empty string. Identifiers of zero or less skip the language
 * altogether.
 */
#include "core/lang/load_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/lang/language_file.h"

namespace kestrova {
namespace {

// The built-in prompt for 32778, shared by the tests that check it survives languages lacking an
// entry.
constexpr const char* kAddFeedPrompt = "Fügt einen neuen RSS Feed hinzu.";

// A language whose sections 0 to 11 exist; `texts` becomes the content of section 10.
std::shared_ptr<LanguageFile> LanguageWithTexts(const std::string& texts,
                                                const std::string& otherSections = "") {
    std::string content =
        "language=Test\nlanguagelocal=Test\nlanguageid=0409\n\n; 5\n; 6\n; 7\n; 8\n";
    // Sections 0 to 9 each receive otherSections, so identifiers placed there sit outside the text
    // section, which comes between section 9 and section 11.
    for (int section = 0; section < 10; ++section) {
        content += "[kestrova::s" + std::to_string(section) + "]\n" + otherSections;
    }
    // Strings are joined as they are, so `texts` must end with a newline or its last entry runs
    // into the section 11 header.
    content += "[kestrova::texts]\n" + texts + "[kestrova::s11]\n" + otherSections;
    auto language = std::make_shared<LanguageFile>();
    language->Parse(content, "test.lng");
    return language;
}

// The current language is process-wide: every test starts and ends without one.
class LoadTextTest : public testing::Test {
  protected:
    // Clearing at both ends keeps a language set by one test from changing the results of the
    // next.
    void SetUp() override { SetCurrentLanguage(nullptr); }
    void TearDown() override { SetCurrentLanguage(nullptr); }
};

TEST_F(LoadTextTest, WithoutALanguageTheGermanTextsComeBack) {
    EXPECT_EQ(CurrentLanguage(), nullptr);
    // With no language, the built-in prompt beats the caller's default.
    EXPECT_EQ(LoadText(32778, "unused default"), kAddFeedPrompt);
    EXPECT_EQ(LoadText(32778), kAddFeedPrompt);
    // 11007 has no built-in text, so the default comes back unchanged.
    EXPECT_EQ(LoadText(11007, "Meine Feeds"), "Meine Feeds");
    EXPECT_EQ(LoadText(19001, "Bitte warten Sie, bis die Aktualisierung beendet ist."),
              "Bitte warten Sie, bis die Aktualisierung beendet ist.");
    // No built-in text and no default give an empty string.
    EXPECT_EQ(LoadText(11007), "");
}

TEST_F(LoadTextTest, TheBuiltInPromptWinsWhenTheLanguageHasNoEntry) {
    SetCurrentLanguage(LanguageWithTexts("11001=Kestrova\n"));
    // The language has a text section but no 32778 entry, so the built-in prompt still wins over
    // the default.
    EXPECT_EQ(LoadText(32778, "default"), kAddFeedPrompt);
    EXPECT_EQ(LoadText(57664), "Zeigt Programm-, Versions- und Copyrightinformationen an.");
}

TEST_F(LoadTextTest, TheTextSectionEntryReplacesBuiltInAndDefault) {
    SetCurrentLanguage(LanguageWithTexts("32778=Adds a new RSS feed.\n11007=My Feeds\n"));
    EXPECT_EQ(LoadText(32778, "default"), "Adds a new RSS feed.");
    EXPECT_EQ(LoadText(32778), "Adds a new RSS feed.");
    EXPECT_EQ(LoadText(11007, "Meine Feeds"), "My Feeds");
    // 11002 is absent from this language, and the expected default shows it has no built-in text
    // either.
    EXPECT_EQ(LoadText(11002, "RSS Feeds"), "RSS Feeds");
}

TEST_F(LoadTextTest, EntriesOfOtherSectionsAreNotTexts) {
    // Both identifiers appear in every section except the text section, which stays empty, and
    // LoadText must ignore them.
    SetCurrentLanguage(LanguageWithTexts("", "11007=wrong section\n32778=wrong section\n"));
    EXPECT_EQ(LoadText(11007, "Meine Feeds"), "Meine Feeds");
    EXPECT_EQ(LoadText(32778, "default"), kAddFeedPrompt);
}

TEST_F(LoadTextTest, AnEmptyEntryFallsBackToTheDefaultNotToTheBuiltInText) {
    SetCurrentLanguage(LanguageWithTexts("32778=\n11007=\n"));
    // A present but empty entry counts as found: the default is used and the built-in prompt is
    // skipped.
    EXPECT_EQ(LoadText(32778, "default"), "default");
    EXPECT_EQ(LoadText(32778), "");
    EXPECT_EQ(LoadText(11007, "Meine Feeds"), "Meine Feeds");
}

TEST_F(LoadTextTest, IdentifiersUpToZeroNeverConsultTheLanguage) {
    const auto language = LanguageWithTexts("0=zero\n-1=minus one\n1=one\n");
    // These asserts prove the file does hold entries for 0 and -1, so the defaults below come from
    // LoadText not consulting the language.
    ASSERT_EQ(language->Lookup(LanguageFile::kTextSection, 0), "zero");
    ASSERT_EQ(language->Lookup(LanguageFile::kTextSection, -1), "minus one");
    SetCurrentLanguage(language);
    EXPECT_EQ(LoadText(0, "default"), "default");
    EXPECT_EQ(LoadText(-1, "default"), "default");
    EXPECT_EQ(LoadText(0), "");
    // 1 is the smallest identifier here that consults the language.
    EXPECT_EQ(LoadText(1, "default"), "one");
}

TEST_F(LoadTextTest, AnEmptyLanguageShowsTheBuiltInTexts) {
    // LoadLanguageFile with an empty path still returns a language SetCurrentLanguage accepts, and
    // it has no texts.
    SetCurrentLanguage(LoadLanguageFile(""));
    EXPECT_EQ(LoadText(32778, "default"), kAddFeedPrompt);
    EXPECT_EQ(LoadText(11007, "Meine Feeds"), "Meine Feeds");
}

TEST_F(LoadTextTest, ReplacingTheLanguageTakesEffectAtOnce) {
    const auto english = LanguageWithTexts("11007=My Feeds\n");
    const auto french = LanguageWithTexts("11007=Mes flux\n");
    SetCurrentLanguage(english);
    EXPECT_EQ(CurrentLanguage(), english);
    EXPECT_EQ(LoadText(11007, "Meine Feeds"), "My Feeds");
    // The next LoadText after a swap already reads the new language.
    SetCurrentLanguage(french);
    EXPECT_EQ(LoadText(11007, "Meine Feeds"), "Mes flux");
    SetCurrentLanguage(nullptr);
    EXPECT_EQ(LoadText(11007, "Meine Feeds"), "Meine Feeds");
}

TEST_F(LoadTextTest, ValuesAreReturnedAsWritten) {
    // Values carry printf conversions, pipes, an HTML entity and a literal backslash followed by
    // n; LoadText must return each unchanged, without unescaping.
    SetCurrentLanguage(
        LanguageWithTexts("14004=The RSS feed %s could not be updated.\n"
                          "17001=OPML Files (*.opml)|*.opml||\n"
                          "12006=Latest version:&nbsp;\n"
                          "13002=Line\\nBreak\n"));
    EXPECT_EQ(LoadText(14004, "x"), "The RSS feed %s could not be updated.");
    EXPECT_EQ(LoadText(17001, "x"), "OPML Files (*.opml)|*.opml||");
    EXPECT_EQ(LoadText(12006, "x"), "Latest version:&nbsp;");
    EXPECT_EQ(LoadText(13002, "x"), "Line\\nBreak");
}

// One identifier and the result LoadText gives for it with no language and no default.
struct PromptCase {
    long id;
    const char* prompt;  // "" when the identifier has no built-in text
};

// The command prompts, the program's only built-in string resources.
TEST_F(LoadTextTest, TheBuiltInTextsAreTheGermanCommandPrompts) {
    // The second block lists identifiers with no built-in text, including 0 and a negative value,
    // each expected to give an empty string.
    const PromptCase cases[] = {
        {129, "Blendet das Menü ein oder aus."},
        {130, "Blendet das Navigationsfenster ein oder aus."},
        {32778, "Fügt einen neuen RSS Feed hinzu."},
        {32779, "Fügt eine neue RSS Gruppe hinzu."},
        {32783, "Minimiert bzw. maximiert die Anwendung."},
        {32784, "Aktualisiert die gewählten RSS Feeds."},
        {32787, "Beendet die Anwendung."},
        {32789, "Startet bzw. beendet den Zeitplaner der Anwendung."},
        {32808, "Markiert den gewählten Artikel als ungelesen."},
        {32809, "Markiert den gewählten Artikel als gelesen."},
        {32810, "Löscht den aktuell gewählten Artikel."},
        {32820, "Importiert eine OPML Datei als neue Gruppe."},
        {32833, "Zeigt die vorherige Webseite an."},
        {32835, "Beendet den Ladevorgang."},
        {32836, "Aktualisiert die dargestellte Webseite."},
        {32837, "Zeigt die Startseite an."},
        {32838, "Öffnet die Standard Suchseite."},
        {32839, "Druckt die aktuell angezeigte Webseite."},
        {32841, "Öffnet die aktuell angezeigte Webseite im Standard Web Browser."},
        {32844, "Öffnet die Hilfe Webseite."},
        {32845, "Öffnet die Support Webseite."},
        {32846, "Sucht nach verfügbaren neuen Versionen."},
        {32855, "Löscht eine Gruppe bzw. einen Feed."},
        {32856, "Zeigt die nächste Webseite an."},
        {57664, "Zeigt Programm-, Versions- und Copyrightinformationen an."},
        {59393, "Blendet die Statusleiste ein oder aus."},
        // Identifiers without a string resource.
        {32870, ""},
        {11001, ""},
        {24006, ""},
        {57665, ""},
        {0, ""},
        {-32778, ""},
    };
    for (const PromptCase& c : cases) {
        // Streaming the identifier labels whichever case fails.
        EXPECT_EQ(LoadText(c.id), c.prompt) << c.id;
    }
}

}  // namespace
}  // namespace kestrova
