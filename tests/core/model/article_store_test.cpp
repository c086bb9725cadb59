/*
 * Tests the article store. ArticleStorePath builds a feed's file name in the data directory.
 * SaveArticles writes an article list as FeedList elements under a Kestrova root, in a fixed
 * attribute order, and LoadArticles reads it back. Both take an ArticleFileMode. Display saves
 * deleted articles with only the fields that name them and reads a missing Active as deleted.
 * Update keeps every field and reads a missing Active as active. Guid and Starred are written only
 * when set, so files without them stay byte for byte the same.
 */
#include "core/model/article_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "core/model/file_utils.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::ReadTextFile;
using test::TempDir;
using test::WriteTextFile;

// Every text field is filled, so any field dropped on save or load shows up as a difference.
CRSSFeed Article(const std::string& title, bool active, bool readed,
                 const std::string& pullTime = "2026-01-02 03:04") {
    CRSSFeed article;
    article.Title = title;
    article.Autor = "Ann";
    article.Date = "2026-01-01 10:00";
    article.Description = "<p>" + title + " & more</p>";
    article.Link = "http://example.org/" + title;
    article.Image = "http://example.org/logo.png";
    article.PullTime = pullTime;
    article.Active = active;
    article.Readed = readed;
    return article;
}

// Compares each field, Guid and Starred included.
void ExpectSameArticle(const CRSSFeed& a, const CRSSFeed& b) {
    EXPECT_EQ(a.Title, b.Title);
    EXPECT_EQ(a.Autor, b.Autor);
    EXPECT_EQ(a.Date, b.Date);
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_EQ(a.Link, b.Link);
    EXPECT_EQ(a.Image, b.Image);
    EXPECT_EQ(a.PullTime, b.PullTime);
    EXPECT_EQ(a.Guid, b.Guid);
    EXPECT_EQ(a.Active, b.Active);
    EXPECT_EQ(a.Readed, b.Readed);
    EXPECT_EQ(a.Starred, b.Starred);
}

TEST(ArticleStorePath, JoinsGroupAndFeedName) {
    // Directory, group and feed are joined with no separator between group and feed.
    EXPECT_EQ(ArticleStorePath("/data/", "Meine Feeds", "News"), "/data/Meine FeedsNews.config");
}

// Each pair holds a slash or ".." that would point outside the directory if joined as it is.
TEST(ArticleStorePath, NamesNeverLeaveTheDataDirectory) {
    TempDir dir;
    for (const auto& [group, feed] : std::vector<std::pair<std::string, std::string>>{
             {"../x", "y"}, {"a/b", "c"}, {"G", "../../etc/passwd"}, {"/", "/"}}) {
        const std::string path = ArticleStorePath(dir.Path(), group, feed);
        // Path() ends in a slash, so one is added to the parent directory before comparing.
        EXPECT_EQ(std::filesystem::path(path).parent_path().string() + "/", dir.Path()) << path;
        // The altered name must still be one a file can be saved under.
        ASSERT_TRUE(SaveArticles(path, ArticleFileMode::Update, {Article("t", true, false)}))
            << path;
        EXPECT_TRUE(FileExists(path));
    }
}

// Update mode must keep a deleted article in full, a line break and multi-byte text in a title,
// the Guid and the star.
TEST(ArticleStore, UpdateSaveAndLoadKeepEveryField) {
    TempDir dir;
    const std::string path = dir.File("GF.config");
    ArticleList articles = {Article("newest", true, false), Article("read", true, true),
                            Article("deleted", false, true),
                            Article("multi\nline \xc3\xa4", true, false)};
    articles[0].Guid = "tag:example.org,2026:newest";
    articles[1].Starred = true;
    ASSERT_TRUE(SaveArticles(path, ArticleFileMode::Update, articles));
    ArticleList loaded;
    LoadArticles(path, ArticleFileMode::Update, loaded);
    ASSERT_EQ(loaded.size(), articles.size());
    for (std::size_t i = 0; i < articles.size(); ++i) {
        ExpectSameArticle(loaded[i], articles[i]);
    }
}

TEST(ArticleStore, WritesTheAttributesInOrder) {
    TempDir dir;
    const std::string path = dir.File("GF.config");
    ASSERT_TRUE(SaveArticles(path, ArticleFileMode::Display, {Article("a", true, false)}));
    // The description is escaped as attribute text, and an empty Guid and an unset star leave no
    // attribute at all.
    EXPECT_EQ(ReadTextFile(path),
              "<Kestrova><FeedList Autor=\"Ann\" Title=\"a\" Date=\"2026-01-01 10:00\" "
              "Description=\"&lt;p&gt;a &amp; more&lt;/p&gt;\" Link=\"http://example.org/a\" "
              "Image=\"http://example.org/logo.png\" Readed=\"false\" Active=\"true\" "
              "PullTime=\"2026-01-02 03:04\"/></Kestrova>\n");
}

TEST(ArticleStore, AGuidIsWrittenLastAndOnlyWhenTheFeedGaveOne) {
    TempDir dir;
    const std::string path = dir.File("GF.config");
    CRSSFeed article = Article("a", true, false);
    article.Guid = "urn:a";
    ASSERT_TRUE(SaveArticles(path, ArticleFileMode::Update, {article}));
    // Guid follows PullTime in Update mode just as in Display mode.
    EXPECT_EQ(ReadTextFile(path),
              "<Kestrova><FeedList Autor=\"Ann\" Title=\"a\" Date=\"2026-01-01 10:00\" "
              "Description=\"&lt;p&gt;a &amp; more&lt;/p&gt;\" Link=\"http://example.org/a\" "
              "Image=\"http://example.org/logo.png\" Readed=\"false\" Active=\"true\" "
              "PullTime=\"2026-01-02 03:04\" Guid=\"urn:a\"/></Kestrova>\n");
}

TEST(ArticleStore, AStarIsWrittenLastAndOnlyWhenSet) {
    TempDir dir;
    const std::string path = dir.File("GF.config");
    CRSSFeed article = Article("a", true, true);
    article.Guid = "urn:a";
    article.Starred = true;
    ASSERT_TRUE(SaveArticles(path, ArticleFileMode::Display, {article}));
    // Starred comes after Guid and is written as "true".
    EXPECT_EQ(ReadTextFile(path),
              "<Kestrova><FeedList Autor=\"Ann\" Title=\"a\" Date=\"2026-01-01 10:00\" "
              "Description=\"&lt;p&gt;a &amp; more&lt;/p&gt;\" Link=\"http://example.org/a\" "
              "Image=\"http://example.org/logo.png\" Readed=\"true\" Active=\"true\" "
              "PullTime=\"2026-01-02 03:04\" Guid=\"urn:a\" Starred=\"true\"/></Kestrova>\n");
}

// A file of an earlier version loads without stars and is written back byte for byte; a
// file with a star loads it, and read as an earlier version reads it (attributes it does not
// know are passed over) everything else is the same.
TEST(ArticleStore, FilesWithoutStarsStayAsTheyAreAndStarsAddOnlyTheirMark) {
    // Both modes must leave a file written before stars unchanged.
    TempDir dir;
    for (const ArticleFileMode mode : {ArticleFileMode::Display, ArticleFileMode::Update}) {
        const std::string path = dir.File("GF.config");
        const std::string before =
            ReadTextFile(test::DataFile("store/written_before_stars.config"));
        WriteTextFile(path, before);
        ArticleList earlier;
        LoadArticles(path, mode, earlier);
        ASSERT_EQ(earlier.size(), 3u);
        for (const CRSSFeed& article : earlier) {
            EXPECT_FALSE(article.Starred) << article.Title;
        }
        // Writing back what was loaded must give the same bytes, so nothing may be added or
        // reordered.
        ASSERT_TRUE(SaveArticles(path, mode, earlier));
        EXPECT_EQ(ReadTextFile(path), before);

        ArticleList starred;
        LoadArticles(test::DataFile("store/starred_article.config"), mode, starred);
        ASSERT_EQ(starred.size(), earlier.size());
        EXPECT_TRUE(starred[0].Starred);
        // With the star cleared, the starred file's articles must equal the earlier ones field by
        // field, so the star is the only difference.
        starred[0].Starred = false;
        for (std::size_t i = 0; i < starred.size(); ++i) {
            ExpectSameArticle(starred[i], earlier[i]);
        }
    }
}

TEST(ArticleStore, DisplaySaveReducesDeletedArticlesToWhatNamesThem) {
    TempDir dir;
    const std::string path = dir.File("GF.config");
    CRSSFeed gone = Article("gone", false, true);
    gone.Guid = "urn:gone";
    ASSERT_TRUE(SaveArticles(path, ArticleFileMode::Display, {gone}));
    // The deleted article keeps Title, Link, Readed, Active, PullTime and Guid, while Autor, Date,
    // Description and Image are written empty.
    EXPECT_EQ(ReadTextFile(path),
              "<Kestrova><FeedList Autor=\"\" Title=\"gone\" Date=\"\" Description=\"\" "
              "Link=\"http://example.org/gone\" Image=\"\" Readed=\"true\" Active=\"false\" "
              "PullTime=\"2026-01-02 03:04\" Guid=\"urn:gone\"/></Kestrova>\n");
}

TEST(ArticleStore, AnEmptyPullTimeGetsTheTimeOfTheSave) {
    TempDir dir;
    const std::string path = dir.File("GF.config");
    for (const ArticleFileMode mode : {ArticleFileMode::Display, ArticleFileMode::Update}) {
        // The article's PullTime is empty, and the file is reloaded in Update mode each time so
        // the stamp is read exactly as saved.
        ASSERT_TRUE(SaveArticles(path, mode, {Article("a", true, false, "")}));
        ArticleList loaded;
        LoadArticles(path, ArticleFileMode::Update, loaded);
        ASSERT_EQ(loaded.size(), 1u);
        // The stamp must have the form year-month-day hours:minutes, like "2026-01-02 03:04".
        EXPECT_TRUE(
            std::regex_match(loaded[0].PullTime, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)")))
            << loaded[0].PullTime;
    }
}

TEST(ArticleStore, AMissingActiveMeansDeletedForTheDisplayAndActiveForTheUpdate) {
    TempDir dir;
    const std::string path = dir.File("GF.config");
    // Two FeedList elements lack Active, one has no attributes at all, and the element with
    // another name must be ignored.
    WriteTextFile(path,
                  "<Kestrova><FeedList Title=\"a\" Readed=\"true\"/><FeedList Title=\"b\"/>"
                  "<FeedList/><Other Title=\"x\"/></Kestrova>");
    ArticleList display;
    LoadArticles(path, ArticleFileMode::Display, display);
    ArticleList update;
    LoadArticles(path, ArticleFileMode::Update, update);
    ASSERT_EQ(display.size(), 2u);  // the element without attributes is skipped
    ASSERT_EQ(update.size(), 2u);
    EXPECT_FALSE(display[0].Active);
    EXPECT_FALSE(display[1].Active);
    EXPECT_TRUE(update[0].Active);
    EXPECT_TRUE(update[1].Active);
    // A missing Readed reads as unread, and a missing Description reads as empty text.
    EXPECT_TRUE(update[0].Readed);
    EXPECT_FALSE(update[1].Readed);
    EXPECT_EQ(update[1].Description, "");
}

TEST(ArticleStore, MissingFilesReadAsAnEmptyListAndBrokenOnesKeepTheirWholeArticles) {
    TempDir dir;
    ArticleList articles = {Article("stale", true, false)};
    // A missing file empties the list rather than leaving the stale article in it.
    EXPECT_EQ(LoadArticles(dir.File("missing.config"), ArticleFileMode::Display, articles),
              XmlFileRead::Missing);
    EXPECT_TRUE(articles.empty());

    WriteTextFile(dir.File("broken.config"), "<Kestrova><FeedList Title=\"a\"/><FeedList Ti");
    articles = {Article("stale", true, false)};
    // The file breaks off inside the second element, and the complete first one replaces the stale
    // list.
    EXPECT_EQ(LoadArticles(dir.File("broken.config"), ArticleFileMode::Update, articles),
              XmlFileRead::Damaged);
    ASSERT_EQ(articles.size(), 1u);
    EXPECT_EQ(articles[0].Title, "a");
}

TEST(ArticleStore, AnUnwritableNameIsSilentlyNotWritten) {
    TempDir dir;
    // A 307-character file name is longer than most file systems allow, so the save must return
    // false rather than throw.
    const std::string tooLong = dir.File(std::string(300, 'n') + ".config");
    EXPECT_FALSE(SaveArticles(tooLong, ArticleFileMode::Update, {Article("a", true, false)}));
}

}  // namespace
}  // namespace kestrova
