/*
 * Tests BuildArticlePage, which turns one CRSSFeed article into an HTML string. The page is an
 * optional image, an underlined title, an author line, the description followed by "...", and a
 * link line. Field values are inserted unchanged as HTML, while the date, pull time and read or
 * active marks never appear. The author label and the link-line label come from the current
 * language, which is process-wide state set through SetCurrentLanguage. The fixture resets it to
 * nullptr, the built-in texts, before and after each test.
 */
#include "core/app/article_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/lang/language_file.h"
#include "core/lang/load_text.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::LanguageWithTexts;

// Fills every field a page can show and also the ones it must not. The description holds an entity
// and the link holds an ampersand, so the page shows they are inserted unchanged.
CRSSFeed FullArticle() {
    CRSSFeed article;
    article.Image = "http://example.test/logo.png";
    article.Title = "Neue Version erschienen";
    article.Autor = "Erika Mustermann";
    article.Description = "Die <b>neue</b> Version bringt &quot;mehr&quot;";
    article.Link = "http://example.test/news/1?a=1&b=2";
    article.Date = "2024-05-01 12:00";
    article.PullTime = "2024-05-01 12:05:00";
    article.Active = true;
    article.Readed = false;
    return article;
}

// The current language is process-wide: every test starts and ends with the German texts.
class ArticlePageTest : public testing::Test {
  protected:
    void SetUp() override { SetCurrentLanguage(nullptr); }
    void TearDown() override { SetCurrentLanguage(nullptr); }
};

TEST_F(ArticlePageTest, AFullArticleShowsEveryPartInOrder) {
    // Uses the built-in labels "von" and "Artikel Link : ". The URL appears twice, as href and as
    // visible text.
    const std::string expected =
        "<html>"
        "<br><img src=\"http://example.test/logo.png\"><br><br>"
        "<br>"
        "<h2><u>Neue Version erschienen</u></h2><hr>"
        "von <i>Erika Mustermann</i><br>"
        "<br>"
        "<br>Die <b>neue</b> Version bringt &quot;mehr&quot;"
        "..."
        "<br><br><br>Artikel Link : "
        "<a href=\"http://example.test/news/1?a=1&b=2\">http://example.test/news/1?a=1&b=2</a>"
        "</html>";

    EXPECT_EQ(BuildArticlePage(FullArticle()), expected);
}

TEST_F(ArticlePageTest, DateTimesAndMarksDoNotAppear) {
    CRSSFeed article = FullArticle();
    // The page is built before the fields change. A different date, an empty pull time and flipped
    // marks must then produce the same page.
    const std::string page = BuildArticlePage(article);
    article.Date = "1999-01-01 00:00";
    article.PullTime = "";
    article.Active = false;
    article.Readed = true;

    EXPECT_EQ(BuildArticlePage(article), page);
    EXPECT_EQ(page.find("2024-05-01"), std::string::npos);
}

TEST_F(ArticlePageTest, FieldsAreInsertedAsHtml) {
    CRSSFeed article;
    article.Title = "A &amp; B";
    // Entities stay entities and tags are copied as they are, including a script element.
    article.Description = "<p>Absatz</p><script>alert(1)</script>";

    EXPECT_EQ(BuildArticlePage(article),
              "<html><br><h2><u>A &amp; B</u></h2><hr><br>"
              "<br><p>Absatz</p><script>alert(1)</script>...</html>");
}

TEST_F(ArticlePageTest, TheLanguageNamesTheLinkLineAndTheAuthor) {
    // The key 18003 supplies the author label and 18004 the link label. Keys that are not given
    // keep their built-in text.
    SetCurrentLanguage(LanguageWithTexts("18003=by\n18004=Article link:\n"));

    const std::string page = BuildArticlePage(FullArticle());

    EXPECT_NE(page.find("<hr>by <i>Erika Mustermann</i><br>"), std::string::npos) << page;
    EXPECT_NE(page.find("...<br><br><br>Article link: <a href="), std::string::npos) << page;
    EXPECT_EQ(page.find("Artikel Link"), std::string::npos) << page;
}

TEST_F(ArticlePageTest, TextsAreLookedUpAtEachCall) {
    const std::string german = BuildArticlePage(FullArticle());
    // The language changes between two calls, and the second page uses the new label, so labels
    // are not cached.
    SetCurrentLanguage(LanguageWithTexts("18004=Link:\n"));
    const std::string english = BuildArticlePage(FullArticle());

    EXPECT_NE(german.find("Artikel Link : <a"), std::string::npos);
    EXPECT_NE(english.find("Link: <a"), std::string::npos);
    EXPECT_EQ(english.find("Artikel Link"), std::string::npos);
}

// Which parts of the page an article with some fields empty still has.
struct PartsCase {
    const char* Name;
    bool Image;
    bool Title;
    bool Autor;
    bool Description;
    bool Link;
    const char* Page;
};

// Inherits the language reset of ArticlePageTest and runs once for each PartsCase.
class ArticlePagePartsTest : public ArticlePageTest,
                             public testing::WithParamInterface<PartsCase> {};

TEST_P(ArticlePagePartsTest, OnlyThePartsOfFilledFieldsAppear) {
    const CRSSFeed full = FullArticle();
    CRSSFeed article;
    article.Image = GetParam().Image ? "I" : "";
    article.Title = GetParam().Title ? "T" : "";
    article.Autor = GetParam().Autor ? "A" : "";
    article.Description = GetParam().Description ? "D" : "";
    article.Link = GetParam().Link ? "L" : "";
    // Date and PullTime stay filled to show they play no part in which sections appear.
    article.Date = full.Date;
    article.PullTime = full.PullTime;

    EXPECT_EQ(BuildArticlePage(article), GetParam().Page);
}

// Example: "AuthorButNoTitle" loses the author line along with the title. "Nothing" still gives
// "<html><br>...</html>", because the first break and the ellipsis are always written.
INSTANTIATE_TEST_SUITE_P(
    ArticlePage, ArticlePagePartsTest,
    testing::Values(
        PartsCase{"Everything", true, true, true, true, true,
                  "<html><br><img src=\"I\"><br><br><br><h2><u>T</u></h2><hr>von <i>A</i><br>"
                  "<br><br>D...<br><br><br>Artikel Link : <a href=\"L\">L</a></html>"},
        PartsCase{"NoImage", false, true, true, true, true,
                  "<html><br><h2><u>T</u></h2><hr>von <i>A</i><br>"
                  "<br><br>D...<br><br><br>Artikel Link : <a href=\"L\">L</a></html>"},
        PartsCase{"OnlyATitle", false, true, false, false, false,
                  "<html><br><h2><u>T</u></h2><hr><br>...</html>"},
        PartsCase{"NoAuthor", false, true, false, true, true,
                  "<html><br><h2><u>T</u></h2><hr><br>"
                  "<br>D...<br><br><br>Artikel Link : <a href=\"L\">L</a></html>"},
        PartsCase{"NoLink", false, true, true, true, false,
                  "<html><br><h2><u>T</u></h2><hr>von <i>A</i><br><br><br>D...</html>"},
        PartsCase{"NoDescription", false, true, true, false, true,
                  "<html><br><h2><u>T</u></h2><hr>von <i>A</i><br>"
                  "<br>...<br><br><br>Artikel Link : <a href=\"L\">L</a></html>"},
        // Without a title the author line goes as well.
        PartsCase{"AuthorButNoTitle", false, false, true, true, true,
                  "<html><br><br>D...<br><br><br>Artikel Link : <a href=\"L\">L</a></html>"},
        PartsCase{"OnlyAnImage", true, false, false, false, false,
                  "<html><br><img src=\"I\"><br><br><br>...</html>"},
        PartsCase{"OnlyALink", false, false, false, false, true,
                  "<html><br>...<br><br><br>Artikel Link : <a href=\"L\">L</a></html>"},
        PartsCase{"Nothing", false, false, false, false, false, "<html><br>...</html>"}),
    [](const testing::TestParamInfo<PartsCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace kestrova
