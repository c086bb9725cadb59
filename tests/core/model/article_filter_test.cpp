/*
 * Tests ArticleFilter. Build prepares the filter over an article list. Select then gives, in
 * stored order, the rows of active articles whose folded title and text contain every word of a
 * query, optionally only unread ones. Sort reorders a row list by date, title or stored position.
 * FoldForSearch produces the folded text: lower case, markup and character references left out,
 * blanks joined. PrepareSearch can fold the articles in portions before a search, with the same
 * results.
 */
#include "core/model/article_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova {
namespace {

// The defaults make an unread, active article, and only the fields the filter reads are set.
CRSSFeed Article(const std::string& title, const std::string& text, const std::string& date,
                 bool read = false, bool active = true) {
    CRSSFeed article;
    article.Title = title;
    article.Description = text;
    article.Date = date;
    article.Readed = read;
    article.Active = active;
    return article;
}

// Stored order, newest first as feeds deliver them.
ArticleList SampleFeed() {
    // Row 1 has an unreadable date and is read, row 2 is deleted, and row 4 is read, so rows 0 and
    // 3 are the only unread active ones.
    return {
        Article("Zebra crossing", "<p>Traffic &amp; <b>Safety</b></p>", "2024-03-02T10:00:00Z"),
        Article("apple harvest", "Orchards in autumn", "not a date", true),
        Article("Gone", "deleted", "2024-03-05T10:00:00Z", false, false),
        Article("Überfall in Köln", "Die Polizei berichtet", "01 MAR 2024 09:00:00"),
        Article("Новости дня", "Москва сегодня", "Sun, 03 Mar 2024 08:00:00 GMT", true),
    };
}

TEST(FoldForSearch, FoldsCaseLeavesMarkupOutAndJoinsBlanks) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // Case folding also applies to multi-byte UTF-8 letters. Runs of blanks, tabs and line breaks
    // become one blank, with none left at either end.
    const Case cases[] = {
        {"Hello WORLD", "hello world"},
        {"<p>Traffic &amp; <b>Safety</b></p>", "traffic safety"},
        {"\xc3\x9c"
         "BERFALL \xc3\x84rger",
         "\xc3\xbc"
         "berfall \xc3\xa4rger"},
        {"\xd0\x9d\xd0\x9e\xd0\x92\xd0\x9e\xd0\xa1\xd0\xa2\xd0\x98",
         "\xd0\xbd\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8"},
        {"  a \n\t b  ", "a b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldForSearch(c.input), c.expected) << c.input;
    }
}

// Builds a fresh filter on each call, since Build must run on the same list before Select.
std::vector<std::size_t> Selected(const std::string& query, bool unreadOnly) {
    const ArticleList articles = SampleFeed();
    ArticleFilter filter;
    filter.Build(articles);
    return filter.Select(articles, query, unreadOnly);
}

TEST(ArticleFilter, SelectsByTitleAndTextInAnyCase) {
    using Rows = std::vector<std::size_t>;
    EXPECT_EQ(Selected("", false), (Rows{0, 1, 3, 4}));  // the deleted one never shows
    EXPECT_EQ(Selected("APPLE", false), (Rows{1}));
    EXPECT_EQ(Selected("safety", false), (Rows{0}));  // inside markup in the text
    EXPECT_EQ(Selected("amp", false), (Rows{}));      // a reference is not text
    // Rows 1 and 3 have a "p" in their words, while row 0's only ones are inside tags.
    EXPECT_EQ(Selected("p", false), (Rows{1, 3}));    // the "p" of markup is not text
    EXPECT_EQ(Selected("\xc3\xbc"
                       "berfall",
                       false),
              (Rows{3}));
    EXPECT_EQ(Selected("\xd0\x9c\xd0\x9e\xd0\xa1\xd0\x9a\xd0\x92\xd0\x90", false), (Rows{4}));
    EXPECT_EQ(Selected("polizei k\xc3\xb6ln", false), (Rows{3}));  // every word, anywhere
    // Both words must occur in the same article, and here each is in a different one.
    EXPECT_EQ(Selected("zebra autumn", false), (Rows{}));
    EXPECT_EQ(Selected("", true), (Rows{0, 3}));
    // Of the rows containing "a", only the unread active rows 0 and 3 remain.
    EXPECT_EQ(Selected("a", true), (Rows{0, 3}));
}

TEST(ArticleFilter, SearchTextPreparedInSharesGivesTheSameRows) {
    const ArticleList articles = SampleFeed();
    ArticleFilter filter;
    filter.Build(articles);
    // PrepareSearch folds at most the given number of active articles per call and returns true
    // once all are done. Here 1, then 3, then 4 of four are done.
    EXPECT_FALSE(filter.PrepareSearch(articles, 1));
    EXPECT_FALSE(filter.PrepareSearch(articles, 2));
    EXPECT_TRUE(filter.PrepareSearch(articles, 2));  // four active articles in all
    EXPECT_EQ(filter.Select(articles, "polizei", false), (std::vector<std::size_t>{3}));
    ArticleFilter halfway;
    halfway.Build(articles);
    // Only one portion of two is prepared before searching, and the rows must still match those of
    // a full preparation.
    halfway.PrepareSearch(articles, 2);
    EXPECT_EQ(halfway.Select(articles, "MOTORRAD ZEBRA", false), std::vector<std::size_t>{});
    EXPECT_EQ(halfway.Select(articles, "safety", false), (std::vector<std::size_t>{0}));
    EXPECT_EQ(halfway.Select(articles, "heute", false), std::vector<std::size_t>{});
    EXPECT_EQ(halfway.Select(articles, "\xd0\xbc\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0", false),
              (std::vector<std::size_t>{4}));
}

// Read marks are taken from the list at Select time, not from what Build saw, so marking row 0
// read drops it without a rebuild.
TEST(ArticleFilter, ReadMarksCountWithoutARebuild) {
    ArticleList articles = SampleFeed();
    ArticleFilter filter;
    filter.Build(articles);
    articles[0].Readed = true;
    EXPECT_EQ(filter.Select(articles, "", true), (std::vector<std::size_t>{3}));
}

TEST(ArticleFilter, SortsByDateTitleOrStoredOrder) {
    const ArticleList articles = SampleFeed();
    ArticleFilter filter;
    filter.Build(articles);
    using Rows = std::vector<std::size_t>;
    struct Case {
        ArticleOrder order;
        Rows expected;
    };
    const Case cases[] = {
        {{ArticleSortKey::Date, true}, {4, 0, 3, 1}},  // newest first, undated last
        {{ArticleSortKey::Date, false}, {1, 3, 0, 4}},
        {{ArticleSortKey::Title, false}, {1, 0, 3, 4}},  // letter case does not count
        {{ArticleSortKey::Title, true}, {4, 3, 0, 1}},
        {{ArticleSortKey::Stored, false}, {0, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        // The input leaves out deleted row 2 and starts out of order, so each order must actually
        // move the rows.
        Rows rows = {3, 1, 4, 0};
        filter.Sort(articles, c.order, rows);
        EXPECT_EQ(rows, c.expected) << static_cast<int>(c.order.Key) << c.order.Descending;
    }
    // DateOf gives the date Build parsed for a row, or nullopt where the text is not a date.
    EXPECT_EQ(filter.DateOf(1), std::nullopt);
    EXPECT_TRUE(filter.DateOf(0).has_value());
}

}  // namespace
}  // namespace kestrova
