// The language files that ship in resources/languages/.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/lang/language_choice.h"
#include "core/lang/language_file.h"
#include "core/lang/load_text.h"
#include "core/model/utf8.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

// The macro's value is joined directly to file names, so it must end in a path separator.
const std::string kFolder = KESTROVA_SOURCE_LANGUAGE_DIR;

// The text identifiers of section 10 that a language file translates: all 107 but
// 11004 and 11005, the maker's web address and support e-mail address.
std::vector<long> TextIdentifiers() {
    // The twenty ranges supply 108 identifiers and the loop adds 12 more, 120 in all, the count
    // EnglishHasEveryText asserts.
    std::vector<long> ids;
    // Both bounds are inclusive, so range(17001, 17001) adds a single identifier.
    auto range = [&](long first, long last) {
        for (long id = first; id <= last; ++id) {
            ids.push_back(id);
        }
    };
    range(11001, 11003);
    range(11006, 11007);
    range(12001, 12004);
    range(12006, 12009);
    range(13001, 13014);
    range(14001, 14005);
    range(15001, 15004);
    range(16001, 16004);
    range(17001, 17001);
    range(18001, 18004);
    range(19001, 19015);
    range(19200, 19203);
    range(21100, 21100);
    range(21200, 21200);
    range(20001, 20011);
    range(20110, 20111);
    range(21001, 21004);
    range(22001, 22002);
    range(24001, 24021);
    range(25001, 25002);
    for (long id :
         {32778, 32779, 32784, 32820, 32821, 32822, 32844, 32845, 32846, 32855, 32870, 57664}) {
        ids.push_back(id);
    }
    return ids;
}

// The printf conversions of a text in order ("%d", "%s", ...); "%%" is not one.
std::vector<std::string> Placeholders(const std::string& text) {
    // Each '%' starts a scan past flag, width, precision and length characters, and the next
    // character is taken as the conversion; "%5d" skips '5' and records "%5d", "%ld" skips 'l'.
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() &&
               std::string("-+ #0123456789.lh").find(text[end]) != std::string::npos) {
            ++end;
        }
        // A '%' at the very end records nothing, and a '%' right after the first marks "%%", a
        // literal percent sign.
        if (end < text.size() && text[end] != '%') {
            found.push_back(text.substr(i, end - i + 1));
        }
        // Setting i to end and letting the loop increment skip the conversion character keeps the
        // second '%' of "%%" from starting a new conversion.
        i = end;
    }
    return found;
}

TEST(ShippedLanguageFiles, PlaceholderHelperFindsConversionsInOrder) {
    // One string covers a width, a literal "%%" and a length modifier.
    EXPECT_EQ(Placeholders("%d of %5d, %s and 100%% %ld"),
              (std::vector<std::string>{"%d", "%5d", "%s", "%ld"}));
    EXPECT_EQ(Placeholders("none"), std::vector<std::string>{});
}

TEST(ShippedLanguageFiles, EnglishHeader) {
    LanguageInfo info;
    // ReadLanguageInfo reports failure by returning false, and the ASSERT stops the test before
    // reading an unfilled info.
    ASSERT_TRUE(ReadLanguageInfo(kFolder + "en-en.lng", info));
    EXPECT_EQ(info.FileName, "en-en.lng");
    EXPECT_EQ(info.Language, "English");
    EXPECT_EQ(info.LanguageLocal, "English");
    EXPECT_EQ(info.LanguageId, 0x0409);
}

TEST(ShippedLanguageFiles, EnglishHasEveryText) {
    const auto english = LoadLanguageFile(kFolder + "en-en.lng");
    const std::vector<long> ids = TextIdentifiers();
    // Checks the list itself, so a changed range fails here before any lookup runs.
    ASSERT_EQ(ids.size(), 120u);
    for (long id : ids) {
        // Lookup gives nullopt for an absent key, keeping it apart from an empty value, which is
        // checked on the next lines.
        const std::optional<std::string> text = english->Lookup(LanguageFile::kTextSection, id);
        ASSERT_TRUE(text.has_value()) << id;
        EXPECT_FALSE(text->empty()) << id;
        EXPECT_TRUE(IsValidUtf8(*text)) << id;
    }
}

TEST(ShippedLanguageFiles, EnglishHasTheTextsOfTheFeedCheck) {
    const auto english = LoadLanguageFile(kFolder + "en-en.lng");
    // 20130 to 20146, seventeen identifiers, lie outside TextIdentifiers and are checked here
    // instead.
    for (long id = 20130; id <= 20146; ++id) {
        const std::optional<std::string> text = english->Lookup(LanguageFile::kTextSection, id);
        ASSERT_TRUE(text.has_value()) << id;
        EXPECT_FALSE(text->empty()) << id;
        EXPECT_TRUE(IsValidUtf8(*text)) << id;
    }
}

// The names and states a screen reader reads, and the keyboard's entries for panes.
TEST(ShippedLanguageFiles, EnglishHasTheTextsOfAssistiveTechnology) {
    const auto english = LoadLanguageFile(kFolder + "en-en.lng");
    for (long id : {22100, 22101, 22102, 22103, 22104, 22105, 22106, 22107, 22108, 22110, 22111,
                    22112, 22113}) {
        const std::optional<std::string> text = english->Lookup(LanguageFile::kTextSection, id);
        ASSERT_TRUE(text.has_value()) << id;
        EXPECT_FALSE(text->empty()) << id;
        EXPECT_TRUE(IsValidUtf8(*text)) << id;
    }
}

TEST(ShippedLanguageFiles, ReadingTextsHaveGermanDefaultsAndEnglishEntries) {
    std::vector<long> ids;
    for (long id = 26001; id <= 26021; ++id) {
        ids.push_back(id);
    }
    for (long id = 32880; id <= 32891; ++id) {
        ids.push_back(id);
    }
    const auto english = LoadLanguageFile(kFolder + "en-en.lng");
    for (long id : ids) {
        // These tests have no fixture, so the current language is cleared on each pass to make
        // LoadText return the built-in German text.
        SetCurrentLanguage(nullptr);
        const std::string german = LoadText(id);
        EXPECT_FALSE(german.empty()) << id;
        const std::optional<std::string> text = english->Lookup(LanguageFile::kTextSection, id);
        ASSERT_TRUE(text.has_value()) << id;
        EXPECT_FALSE(text->empty()) << id;
        // The English entry must use the same printf conversions in the same order as the German
        // built-in, or formatting it would mismatch the arguments.
        EXPECT_EQ(Placeholders(*text), Placeholders(german)) << id;
    }
    // The language is still cleared after the loop, so these read the built-in texts.
    EXPECT_EQ(LoadText(26001), "Feed als gelesen markieren");
    // The expected value is written as escaped UTF-8 bytes.
    EXPECT_EQ(LoadText(26010), "Tastenk\xc3\xbcrzel");
}

TEST(ShippedLanguageFiles, EnglishSummaryTextsKeepTheGermanPlaceholders) {
    // German defaults as callers pass them; for example 14005's English entry must contain "%s"
    // followed by "%d".
    const std::map<long, std::string> german = {
        {14002, "%d von %d RSS Feeds erfolgreich aktualisiert. Sie haben %d neue Nachrichten."},
        {14003, "%d neue Nachrichten"},
        {14004, "Der RSS Feed %s konnte nicht aktualisiert werden."},
        {14005, "Der RSS Feed %s hat %d neue Nachrichten."},
        {19011, "Wollen Sie die Gruppe \"%s\" wirklich löschen?"},
        {19012, "Wollen Sie die Gruppe \"%s\" mit %d Feeds wirklich löschen?"},
        {19013, "Wollen Sie den Feed \"%s\" wirklich löschen?"},
        {20170, "%d von %d RSS Feed erfolgreich aktualisiert. Sie haben %d neue Nachrichten."},
        {20171, "%d von %d RSS Feeds erfolgreich aktualisiert. Sie haben %d neue Nachricht."},
        {20172, "%d von %d RSS Feed erfolgreich aktualisiert. Sie haben %d neue Nachricht."},
        {20173, "%d neue Nachricht"},
        {20174, "Der RSS Feed %s hat %d neue Nachricht."},
        {20175, "Wollen Sie die Gruppe \"%s\" mit %d Feed wirklich löschen?"},
        {20176, "%d Artikel als gelesen markiert."},
    };
    const auto english = LoadLanguageFile(kFolder + "en-en.lng");
    for (const auto& [id, defaultText] : german) {
        const std::optional<std::string> text = english->Lookup(LanguageFile::kTextSection, id);
        ASSERT_TRUE(text.has_value()) << id;
        EXPECT_EQ(Placeholders(*text), Placeholders(defaultText)) << id << ": " << *text;
        // Every default has at least one conversion, so an English text with none cannot pass by
        // matching an empty list.
        EXPECT_FALSE(Placeholders(defaultText).empty());
    }
}

// The singular forms, the reasons of failed downloads and the colour schemes' names.
TEST(ShippedLanguageFiles, EnglishHasTheCountedReasonAndSchemeTexts) {
    const auto english = LoadLanguageFile(kFolder + "en-en.lng");
    // 20170 to 20192, 23 identifiers, must exist and be non-empty, while placeholders are compared
    // only for those listed in the previous test.
    for (long id = 20170; id <= 20192; ++id) {
        const std::optional<std::string> text = english->Lookup(LanguageFile::kTextSection, id);
        ASSERT_TRUE(text.has_value()) << id;
        EXPECT_FALSE(text->empty()) << id;
    }
}

TEST(ShippedLanguageFiles, EnglishDialogsCarryTheirCaptionsInTheirSections) {
    const auto english = LoadLanguageFile(kFolder + "en-en.lng");
    // Section 5 and 6 are the feed and group dialogs; identifier 0 is the dialog's title.
    EXPECT_EQ(english->Lookup(5, 0), "Add New RSS Feed");
    EXPECT_EQ(english->Lookup(6, 0), "New Group");
    for (int section : {5, 6}) {
        EXPECT_EQ(english->Lookup(section, 1), "OK") << section;
        EXPECT_EQ(english->Lookup(section, 2), "Cancel") << section;
    }
    // Texts do not leak into the neighbouring sections.
    EXPECT_EQ(english->Lookup(9, 11001), std::nullopt);
    EXPECT_EQ(english->Lookup(11, 11001), std::nullopt);
}

TEST(ShippedLanguageFiles, GermanHeaderAndNoTexts) {
    const auto german = LoadLanguageFile(kFolder + "de-de.lng");
    EXPECT_EQ(german->Info().FileName, "de-de.lng");
    EXPECT_EQ(german->Info().LanguageId, 0x0407);
    EXPECT_EQ(german->Info().LanguageLocal, "Deutsch");
    // The German file translates none of these identifiers, so as the current language it leaves
    // LoadText to the built-in texts and defaults.
    for (long id : TextIdentifiers()) {
        EXPECT_EQ(german->Lookup(LanguageFile::kTextSection, id), std::nullopt) << id;
    }
    SetCurrentLanguage(german);
    EXPECT_EQ(LoadText(32778, "x"), "Fügt einen neuen RSS Feed hinzu.");
    EXPECT_EQ(LoadText(11007, "Meine Feeds"), "Meine Feeds");
    // Resetting keeps later tests, which have no fixture, from running with German current.
    SetCurrentLanguage(nullptr);
}

TEST(ShippedLanguageFiles, EveryFileIsListedUnderADistinctNameAndIdentifier) {
    const std::vector<LanguageFileEntry> files = ListLanguageFiles(kFolder);
    // At least the German and English files read by the other tests must be listed.
    ASSERT_GE(files.size(), 2u);
    std::set<std::string> names;
    std::set<std::uint16_t> ids;
    for (const LanguageFileEntry& file : files) {
        SCOPED_TRACE(file.Path);
        EXPECT_FALSE(file.Info.LanguageLocal.empty());
        EXPECT_FALSE(file.Info.Language.empty());
        EXPECT_NE(file.Info.LanguageId, 0);
        // set::insert returns false in .second for a value already present, which flags a repeated
        // name or identifier.
        EXPECT_TRUE(names.insert(file.Info.LanguageLocal).second);
        EXPECT_TRUE(ids.insert(file.Info.LanguageId).second);
    }
}

TEST(ShippedLanguageFiles, StartupChoiceFindsThemByUserLanguage) {
    // With an empty first argument, the user's language identifier picks the file: 0x0407 the
    // German one, 0x0409 the English one.
    EXPECT_EQ(ChooseStartupLanguage("", kFolder, 0x0407).Path, kFolder + "de-de.lng");
    EXPECT_EQ(ChooseStartupLanguage("", kFolder, 0x0409).Path, kFolder + "en-en.lng");
    // An identifier that is neither the German nor the English one also yields the English file.
    EXPECT_EQ(ChooseStartupLanguage("", kFolder, 0x0411).Path, kFolder + "en-en.lng");
}

}  // namespace
}  // namespace kestrova
