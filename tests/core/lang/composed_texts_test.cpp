// The sentences built from counts and names, in the built-in German and the shipped English.
#include "core/lang/composed_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/lang/language_file.h"
#include "core/lang/load_text.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

struct ComposedCase {
    const char* Name;
    std::function<std::string()> Compose;
    const char* German;
    const char* English;
};

std::vector<ComposedCase> Cases() {
    return {
        {"summary 2 of 2, 0 new", [] { return UpdateSummaryText(2, 2, 0); },
         "2 von 2 RSS Feeds erfolgreich aktualisiert. Sie haben 0 neue Nachrichten.",
         "2 of 2 RSS feeds updated successfully. You have 0 new articles."},
        {"summary 2 of 2, 1 new", [] { return UpdateSummaryText(2, 2, 1); },
         "2 von 2 RSS Feeds erfolgreich aktualisiert. Sie haben 1 neue Nachricht.",
         "2 of 2 RSS feeds updated successfully. You have 1 new article."},
        {"summary 1 of 1, 2 new", [] { return UpdateSummaryText(1, 1, 2); },
         "1 von 1 RSS Feed erfolgreich aktualisiert. Sie haben 2 neue Nachrichten.",
         "1 of 1 RSS feed updated successfully. You have 2 new articles."},
        {"summary 0 of 1, 1 new", [] { return UpdateSummaryText(0, 1, 1); },
         "0 von 1 RSS Feed erfolgreich aktualisiert. Sie haben 1 neue Nachricht.",
         "0 of 1 RSS feed updated successfully. You have 1 new article."},
        {"popup 0", [] { return NewArticlesText(0); }, "0 neue Nachrichten", "0 new articles"},
        {"popup 1", [] { return NewArticlesText(1); }, "1 neue Nachricht", "1 new article"},
        {"popup 2", [] { return NewArticlesText(2); }, "2 neue Nachrichten", "2 new articles"},
        {"loading", [] { return LoadingFeedText("News"); }, "Lade Feed: News",
         "Loading feed: News"},
        {"feed 0 new", [] { return FeedNewArticlesText("News", 0); },
         "Der RSS Feed News hat 0 neue Nachrichten.", "The RSS feed News has 0 new articles."},
        {"feed 1 new", [] { return FeedNewArticlesText("News", 1); },
         "Der RSS Feed News hat 1 neue Nachricht.", "The RSS feed News has 1 new article."},
        {"feed 2 new", [] { return FeedNewArticlesText("News", 2); },
         "Der RSS Feed News hat 2 neue Nachrichten.", "The RSS feed News has 2 new articles."},
        {"feed failed", [] { return FeedUpdateFailedText("News"); },
         "Der RSS Feed News konnte nicht aktualisiert werden.",
         "The RSS feed News could not be updated."},
        {"delete group 0", [] { return DeleteGroupQuestion("Tech", 0); },
         "Wollen Sie die Gruppe \"Tech\" wirklich löschen?",
         "Do you really want to delete the group \"Tech\"?"},
        {"delete group 1", [] { return DeleteGroupQuestion("Tech", 1); },
         "Wollen Sie die Gruppe \"Tech\" mit 1 Feed wirklich löschen?",
         "Do you really want to delete the group \"Tech\" and its 1 feed?"},
        {"delete group 2", [] { return DeleteGroupQuestion("Tech", 2); },
         "Wollen Sie die Gruppe \"Tech\" mit 2 Feeds wirklich löschen?",
         "Do you really want to delete the group \"Tech\" and its 2 feeds?"},
        {"delete feed", [] { return DeleteFeedQuestion("News"); },
         "Wollen Sie den Feed \"News\" wirklich löschen?",
         "Do you really want to delete the feed \"News\"?"},
        {"marked 0", [] { return MarkedReadText(0); }, "0 Artikel als gelesen markiert.",
         "0 articles marked as read."},
        {"marked 1", [] { return MarkedReadText(1); }, "1 Artikel als gelesen markiert.",
         "1 article marked as read."},
        {"marked 2", [] { return MarkedReadText(2); }, "2 Artikel als gelesen markiert.",
         "2 articles marked as read."},
    };
}

// Blanks that a composed text must never show: two in a row, or one before a colon or a
// question mark.
void ExpectTidy(const std::string& text, const char* name) {
    EXPECT_EQ(text.find("  "), std::string::npos) << name << ": " << text;
    EXPECT_EQ(text.find(" :"), std::string::npos) << name << ": " << text;
    EXPECT_EQ(text.find(" ?"), std::string::npos) << name << ": " << text;
}

class ComposedTextsTest : public testing::Test {
  protected:
    void TearDown() override { SetCurrentLanguage(nullptr); }
};

TEST_F(ComposedTextsTest, GermanCountsAndSpacing) {
    SetCurrentLanguage(nullptr);
    for (const ComposedCase& c : Cases()) {
        const std::string text = c.Compose();
        EXPECT_EQ(text, c.German) << c.Name;
        ExpectTidy(text, c.Name);
    }
}

TEST_F(ComposedTextsTest, EnglishCountsAndSpacing) {
    SetCurrentLanguage(LoadLanguageFile(std::string(KESTROVA_SOURCE_LANGUAGE_DIR) + "en-en.lng"));
    for (const ComposedCase& c : Cases()) {
        const std::string text = c.Compose();
        EXPECT_EQ(text, c.English) << c.Name;
        ExpectTidy(text, c.Name);
    }
}

TEST_F(ComposedTextsTest, ALanguageWithoutTheSingularKeepsItsOwnPlural) {
    SetCurrentLanguage(test::LanguageWithTexts("14003=%d nouveaux articles\n"));
    EXPECT_EQ(NewArticlesText(1), "1 nouveaux articles");
    EXPECT_EQ(NewArticlesText(3), "3 nouveaux articles");
    // A language with neither text gets the German singular.
    SetCurrentLanguage(test::LanguageWithTexts("11001=Kestrova\n"));
    EXPECT_EQ(NewArticlesText(1), "1 neue Nachricht");
}

}  // namespace
}  // namespace kestrova
