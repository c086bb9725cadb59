/*
 * Tests FormatText, which fills %d and %s placeholders in a translated pattern from a list of
 * arguments. When the pattern's conversions do not match the arguments in count, kind or form, it
 * formats the built-in text instead. Also tests FormatLoadedText, which takes the pattern from the
 * current language's file by text number.
 */
#include "core/lang/text_format.h"

#include <gtest/gtest.h>

#include "core/lang/load_text.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

constexpr const char* kSummary =
    "%d von %d RSS Feeds erfolgreich aktualisiert. Sie haben %d neue Nachrichten.";

TEST(FormatText, FillsPlaceholdersInOrder) {
    // Pattern and built-in text are the same here, so only the filling is checked.
    EXPECT_EQ(FormatText(kSummary, kSummary, {3, 4, 7}),
              "3 von 4 RSS Feeds erfolgreich aktualisiert. Sie haben 7 neue Nachrichten.");
    // The built-in text is empty and goes unused, because the pattern fits the arguments.
    EXPECT_EQ(FormatText("Der RSS Feed %s hat %d neue Nachrichten.", "", {std::string("News"), 2}),
              "Der RSS Feed News hat 2 neue Nachrichten.");
    // "%%" gives one literal percent and takes no argument.
    EXPECT_EQ(FormatText("100%% of %d", "", {5}), "100% of 5");
}

TEST(FormatText, AMismatchingTranslationFallsBackToTheBuiltInText) {
    // Each of these would make a printf-style call read arguments that are not there.
    const char* broken[] = {
        "%s von %d RSS Feeds, %d neu",  // wrong kind
        "%d von %d RSS Feeds",          // too few
        "%d %d %d %d",                  // too many
        "%n %d %d",                     // a conversion we never fill
        "%5d von %d, %d",               // width
        "trailing %",
    };
    for (const char* pattern : broken) {
        EXPECT_EQ(FormatText(pattern, kSummary, {3, 4, 7}),
                  "3 von 4 RSS Feeds erfolgreich aktualisiert. Sie haben 7 neue Nachrichten.")
            << pattern;
    }
}

TEST(FormatLoadedText, UsesTheLanguageFileWhenItFits) {
    const auto language = test::LanguageWithTexts("14003=%d new articles\n14005=%d %s\n");
    SetCurrentLanguage(language);
    EXPECT_EQ(FormatLoadedText(14003, "%d neue Nachrichten", {5}), "5 new articles");
    // Entry 14005 has %d before %s, the wrong kinds for a string followed by a number, so the
    // built-in text is used instead.
    EXPECT_EQ(FormatLoadedText(14005, "Der RSS Feed %s hat %d neue Nachrichten.",
                               {std::string("News"), 2}),
              "Der RSS Feed News hat 2 neue Nachrichten.");
    // The current language is shared state, and resetting it keeps later tests from reading this
    // file's texts.
    SetCurrentLanguage(nullptr);
}

}  // namespace
}  // namespace kestrova
