/*
 * Tests ArticleSearchIndex, which searches the title, author and text of the articles saved for a
 * CConfig store's feeds. The tests write article files with SaveArticles and then call Search with
 * text as a user would type it. A trailing space marks a finished word, which must match whole.
 * The last word, while still being typed, matches as a prefix. The index file is created by the
 * first search. It is built again when it has been deleted or damaged, and it follows saved edits,
 * deleted articles, removed feeds and deleted groups. A second fixture starts the whole core
 * against a local HTTP server and checks that an update run itself writes new articles into an
 * existing index.
 */
#include "core/search/search_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app/app_core.h"
#include "core/fetch/update_run.h"
#include "core/model/article_store.h"
#include "core/search/sqlite_database.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::EnvVar;
using test::HttpTestServer;
using test::TempDir;

// Builds an article in memory. Fields that are not passed stay empty, so guid, link and date are
// optional.
CRSSFeed Article(const std::string& title, const std::string& author,
                 const std::string& description, const std::string& guid = "",
                 const std::string& link = "", const std::string& date = "") {
    CRSSFeed article;
    article.Title = title;
    article.Autor = author;
    article.Description = description;
    article.Guid = guid;
    article.Link = link;
    article.Date = date;
    return article;
}

// Reduces hits to their titles, in the order Search returned them.
std::vector<std::string> Titles(const std::vector<SearchHit>& hits) {
    std::vector<std::string> titles;
    for (const SearchHit& hit : hits) {
        titles.push_back(hit.Title);
    }
    return titles;
}

// Two groups of feeds whose article files the tests write as the program would.
class SearchIndexTest : public ::testing::Test {
  protected:
    // News holds feed "Alps" with two articles, and Tech holds "Code" with two. Tech's third feed,
    // "Empty", has no article file. The second Code article is then marked deleted, so only three
    // articles should be found.
    void SetUp() override {
        news_ = store_.AddGroup("News");
        tech_ = store_.AddGroup("Tech");
        // The IDs are kept so that hits can be checked against the feed they name.
        alpsId_ = *store_.AddFeed(news_, "http://a/rss", "Alps");
        codeId_ = *store_.AddFeed(tech_, "http://c/rss", "Code");
        store_.AddFeed(tech_, "http://e/rss", "Empty");
        Write(news_, 0,
              {Article("Nachrichten vom Tag", "",
                       "<a href=\"http://example.org/hidden\">Verweis</a> auf die Alpen", "",
                       "http://a/day", "2024-03-02T10:00:00Z"),
               Article("Über den Wolken", "Jörg Maier", "<p>Ein <b>Flug</b> über die Alpen</p>",
                       "urn:wolken", "http://a/wolken", "2024-03-01T10:00:00Z")});
        Write(
            tech_, 0,
            {Article("Say \"hello\" to C++", "", "Rust: 5 * 3 &amp; more (really)", "",
                     "http://c/hello", "2024-02-01T10:00:00Z"),
             Article("Alte Meldung", "", "Gelöscht", "", "http://c/old", "2023-01-01T10:00:00Z")});
        ArticleList code = Load(tech_, 0);
        code[1].Active = false;  // deleted by the user: the lists no longer show it
        SaveArticles(Path(tech_, 0), ArticleFileMode::Display, code);
    }

    // The article file for a feed is found through its group's name and its own name. Renaming
    // either would point at a different file.
    std::string Path(std::int32_t group, std::size_t feed) const {
        return ArticleStorePath(dir_, store_.Group(group).Name,
                                store_.Group(group).Feed(feed).Desc);
    }
    void Write(std::int32_t group, std::size_t feed, const ArticleList& articles) const {
        ASSERT_TRUE(SaveArticles(Path(group, feed), ArticleFileMode::Update, articles));
    }
    ArticleList Load(std::int32_t group, std::size_t feed) const {
        ArticleList articles;
        LoadArticles(Path(group, feed), ArticleFileMode::Update, articles);
        return articles;
    }

    TempDir data_;
    std::string dir_ = data_.Path();
    CConfig store_;
    std::int32_t news_ = 0;
    std::int32_t tech_ = 0;
    std::uint32_t alpsId_ = 0;
    std::uint32_t codeId_ = 0;
    // Declared after store_ and dir_, so both are initialised before the index is built from them.
    ArticleSearchIndex index_{store_, dir_};
};

TEST_F(SearchIndexTest, FindsWordsOfTitlesAuthorsAndTextWhateverTheirCaseAndAccents) {
    struct Case {
        const char* Typed;
        std::vector<std::string> Titles;
    };
    const std::vector<std::string> wolken{"Über den Wolken"};
    const std::vector<std::string> hello{"Say \"hello\" to C++"};
    const std::vector<std::string> none;
    // Each finished word must occur in the article. Markup and link addresses in descriptions are
    // not indexed, punctuation and quotes are treated as text, and deleted articles are never
    // found.
    const Case cases[] = {
        {"uber ", wolken},  // accents folded
        {"ÜBER ", wolken},  // and case
        {"UBER ", wolken},
        {"jorg ", wolken},        // the author
        {"flug alpen ", wolken},  // the text, across markup
        {"href ", none},          // markup is not text
        {"example ", none},       // nor are its addresses
        {"verweis ", {"Nachrichten vom Tag"}},
        {"wol", wolken},        // a word being typed
        {"wol ", none},         // a finished word must be whole
        {"über rust ", none},   // every word must occur
        {"\"hello\" ", hello},  // quotes are searched as text
        {"\"hello", hello},
        {"say\" ", hello},
        {"* ", none},  // nothing to search for
        {"5 * 3", hello},
        {"(really) ", hello},
        {"rust: ", hello},
        {"NOT rust OR", none},  // no query words
        {"C++ ", hello},
        {"gelöscht ", none},  // a deleted article
        {"zeppelin ", none},
        {"", none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Titles(index_.Search(c.Typed)), c.Titles) << c.Typed;
    }
}

TEST_F(SearchIndexTest, HitsNameTheirFeedAndArticleNewestFirst) {
    const std::vector<SearchHit> hits = index_.Search("alp");  // a word being typed
    // Both match the prefix "alp". They come newest first by their dates, 2 March before 1 March.
    ASSERT_EQ(Titles(hits), (std::vector<std::string>{"Nachrichten vom Tag", "Über den Wolken"}));
    EXPECT_EQ(hits[0].GroupName, "News");
    EXPECT_EQ(hits[0].FeedId, alpsId_);
    EXPECT_EQ(hits[0].FeedName, "Alps");
    // An article saved without a guid is returned with an empty Guid. Its Link still identifies
    // it.
    EXPECT_EQ(hits[0].Guid, "");
    EXPECT_EQ(hits[0].Link, "http://a/day");
    EXPECT_EQ(hits[1].Guid, "urn:wolken");
    EXPECT_GT(hits[0].Time, hits[1].Time);
    const std::vector<SearchHit> code = index_.Search("hello ");
    ASSERT_EQ(code.size(), 1u);
    EXPECT_EQ(code[0].GroupName, "Tech");
    EXPECT_EQ(code[0].FeedId, codeId_);
}

TEST_F(SearchIndexTest, ADeletedIndexIsBuiltAgainAndLosesNothing) {
    ASSERT_EQ(index_.Search("wolken ").size(), 1u);
    // The first search has created the index file, so there is something to delete.
    ASSERT_TRUE(std::filesystem::exists(index_.Path()));
    std::filesystem::remove(index_.Path());
    // The search itself notices that the file is missing and rebuilds it from the article files.
    EXPECT_EQ(Titles(index_.Search("wolken ")), std::vector<std::string>{"Über den Wolken"});
    EXPECT_TRUE(std::filesystem::exists(index_.Path()));
}

TEST_F(SearchIndexTest, ADamagedIndexIsBuiltAgain) {
    struct Damage {
        const char* Name;
        void (*Apply)(const std::string& path);
    };
    // Each entry damages the index file in a different way. Every one must lead to a rebuilt index
    // that still finds both test words.
    const Damage damages[] = {
        {"not a database",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::trunc)
                 << std::string(8192, 'x') << "not a database";
         }},
        {"cut short",
         [](const std::string& path) {
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 3);
         }},
        {"pages overwritten",
         [](const std::string& path) {
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(1024);  // past the header, over the first page's tree
             file << std::string(std::filesystem::file_size(path) - 1024, '\xAB');
         }},
        {"word pages overwritten",  // found only when a search reads them
         [](const std::string& path) {
             // The statements and the database live in an inner block, so they are closed before
             // the file is rewritten through fstream.
             std::int64_t page = 0;
             std::int64_t pageSize = 0;
             {
                 SqliteDatabase db(path);
                 SqliteStatement root(db,
                                      "SELECT rootpage FROM sqlite_master WHERE name='words_data'");
                 ASSERT_TRUE(root.Step());
                 page = root.Integer(0);
                 root.Reset();
                 SqliteStatement size(db, "PRAGMA page_size");
                 ASSERT_TRUE(size.Step());
                 pageSize = size.Integer(0);
                 size.Reset();
             }
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             // SQLite numbers pages from 1, so page n begins at (n - 1) times the page size.
             // Exactly that one page is overwritten.
             file.seekp((page - 1) * pageSize);
             file << std::string(static_cast<std::size_t>(pageSize), '\xAB');
         }},
    };
    for (const Damage& damage : damages) {
        // A fresh index each round: its first search creates the file that is then damaged.
        ArticleSearchIndex index(store_, dir_);
        ASSERT_EQ(index.Search("wolken ").size(), 1u) << damage.Name;
        damage.Apply(index.Path());
        // A new object opens the damaged file from scratch, so nothing cached from before the
        // damage can hide it.
        ArticleSearchIndex reopened(store_, dir_);
        EXPECT_EQ(Titles(reopened.Search("wolken ")), std::vector<std::string>{"Über den Wolken"})
            << damage.Name;
        EXPECT_EQ(reopened.Search("hello ").size(), 1u) << damage.Name;
    }
}

TEST_F(SearchIndexTest, FollowsDeletedFeedsGroupsAndArticlesAndEdits) {
    ASSERT_EQ(index_.Search("hello ").size(), 1u);
    ASSERT_EQ(index_.Search("wolken ").size(), 1u);

    ArticleList alps = Load(news_, 0);
    alps[0].Title = "Nachrichten vom Abend";  // the feed's edit, as a merge takes it
    alps[1].Active = false;                   // deleted by the user
    // Saving through SaveArticles is enough: the next searches see the new title and no longer
    // find the deleted article, nor the old title's word "tag".
    ASSERT_TRUE(SaveArticles(Path(news_, 0), ArticleFileMode::Display, alps));
    EXPECT_TRUE(index_.Search("wolken ").empty());
    EXPECT_TRUE(index_.Search("tag ").empty());
    EXPECT_EQ(Titles(index_.Search("abend ")), std::vector<std::string>{"Nachrichten vom Abend"});

    // Removing the Code feed drops its articles. The News article is unaffected.
    store_.RemoveFeed(tech_, 0, dir_);
    EXPECT_TRUE(index_.Search("hello ").empty());
    EXPECT_EQ(index_.Search("abend ").size(), 1u);

    store_.DeleteGroup(news_, dir_);
    EXPECT_TRUE(index_.Search("abend ").empty());
}

// The whole program core against a feed server: the update run itself brings the index up to
// date, so that the next search has nothing left to read.
class SearchAfterUpdateTest : public ::testing::Test {
  protected:
    TempDir data_;
    TempDir languages_;
    TempDir runtime_;
    // The variables are set for the fixture's lifetime. LC_ALL=C gives the core a fixed locale.
    EnvVar runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.Path()};
    EnvVar dataVariable_{"KESTROVA_DATA_DIR", std::nullopt};
    EnvVar lcAll_{"LC_ALL", "C"};
    HttpTestServer server_;
};

// Articles the index holds that match `query`, read from the index file itself.
std::int64_t CountInIndexFile(const std::string& path, const std::string& query) {
    // Counts matches straight from the index's words table, without going through Search, so the
    // test can see what an update run alone has written.
    SqliteDatabase db(path);
    SqliteStatement count(db, "SELECT count(*) FROM words WHERE words MATCH ?1");
    count.Bind(1, query);
    count.Step();
    const std::int64_t found = count.Integer(0);
    count.Reset();
    return found;
}

// Each item's description is escaped HTML, so "Bericht" reaches the index as text inside markup.
// Every item therefore matches "bericht".
std::string Rss(const std::vector<std::string>& titles) {
    std::string xml = "<?xml version='1.0'?><rss version='2.0'><channel><title>T</title>";
    for (const std::string& title : titles) {
        xml += "<item><title>" + title + "</title><link>http://s/" + title +
               "</link><description>&lt;p&gt;Bericht&lt;/p&gt;</description></item>";
    }
    return xml + "</channel></rss>";
}

TEST_F(SearchAfterUpdateTest, AnUpdateRunKeepsTheIndexCurrent) {
    CAppCore app;
    StartupOptions options;
    options.DataDirectory = data_.Path();
    options.LanguageFolder = languages_.Path();
    ASSERT_EQ(app.Start(options), StartupResult::Started);
    server_.Serve("/feed", 200, Rss({"Zeppelin"}));
    const std::uint32_t id = *app.Store.AddFeed(0, server_.Url("/feed"), "Luftfahrt");

    // No index before the first search: an update run does not build one.
    ASSERT_TRUE(app.Runner.RunHere(UpdateRequest::AllGroupsRun(true)));
    EXPECT_FALSE(std::filesystem::exists(app.SearchIndex.Path()));
    const std::vector<SearchHit> first = app.SearchIndex.Search("zeppelin ");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].FeedId, id);
    EXPECT_EQ(first[0].Link, "http://s/Zeppelin");

    server_.Serve("/feed", 200, Rss({"Ballon", "Zeppelin"}));
    ASSERT_TRUE(app.Runner.RunHere(UpdateRequest::AllGroupsRun(true)));
    // Read before any further Search: the second run has already added "Ballon" to the existing
    // index, and "Zeppelin" is held only once.
    EXPECT_EQ(CountInIndexFile(app.SearchIndex.Path(), "ballon"), 1);
    EXPECT_EQ(CountInIndexFile(app.SearchIndex.Path(), "zeppelin"), 1);
    EXPECT_EQ(CountInIndexFile(app.SearchIndex.Path(), "bericht"), 2);
    EXPECT_EQ(Titles(app.SearchIndex.Search("bericht ")),
              (std::vector<std::string>{"Ballon", "Zeppelin"}));

    // Removing the feed takes its rows out of the index file too, not only out of the search
    // results.
    app.Store.RemoveFeed(0, 0, app.ProgramDirectory);
    EXPECT_TRUE(app.SearchIndex.Search("bericht ").empty());
    EXPECT_EQ(CountInIndexFile(app.SearchIndex.Path(), "bericht"), 0);
}

}  // namespace
}  // namespace kestrova
