/*
 * Tests reading JSON Feed documents. ReadFeedBytes takes document bytes, a content type, the
 * feed's address and a fetch time, and returns a FeedReading: Ok and Reason say whether it was
 * read, and Feed holds Articles plus a parallel Earlier list. A parameter table checks one article
 * per case, field by field. Further tests cover recognition whatever the content type, the error
 * text shown to the user, merging across repeated updates, the article text budget, title lookup
 * for discovery, JSON positions and depth limits, and discovery from an HTML page on the test
 * server.
 */
#include "core/fetch/json_feed.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/fetch/article_merge.h"
#include "core/fetch/feed_discovery.h"
#include "core/fetch/feed_reading.h"
#include "core/fetch/feed_result.h"
#include "core/model/json_document.h"
#include "core/model/text_caps.h"
#include "core/model/time_format.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

// A fixed fetch time, so undated articles and PullTime have predictable values.
constexpr std::time_t kNow = 1118845805;

// Expected dates use the same local-time formatting as the reader, so the comparison holds in any
// time zone.
std::string LocalDate(std::time_t utc) {
    return FormatLocalTime(utc, kSecondStampFormat);
}

// Fixtures are read from the feeds/json folder of the test data.
std::string Fixture(const std::string& name) {
    return test::ReadTextFile(test::DataFile("feeds/json/" + name));
}

// One article of a fixture as the reader must give it, or the reason it refuses the fixture.
struct JsonCase {
    const char* Name;
    const char* File;
    // The feed's own address; some cases leave it empty.
    const char* Address;
    const char* Reason;  // empty: read
    std::size_t Count;   // articles read
    std::size_t Index;   // the article checked
    // The remaining fields are the expected values of the checked article's fields of the same
    // names.
    const char* Title;
    const char* Link;
    const char* Autor;
    std::time_t Date;  // 0: undated, the fetch time
    const char* Description;
    const char* Guid;
    // Both podcast items expect the same picture, so one picture is shared by the articles of that
    // feed.
    const char* Image;
};

// Googletest prints a parameter with this overload, so a failure shows the case name instead of
// the struct's raw bytes.
void PrintTo(const JsonCase& c, std::ostream* out) {
    *out << c.Name;
}

// Each row fixes one rule. Relative links in HTML are resolved against the home page. Plain text
// is escaped, with line breaks turned into <br>, and supplies a missing title. Numeric and
// fractional ids become Guid text such as "1001" and "8.5". Refused documents give their Reason
// and no articles.
const JsonCase kCases[] = {
    {"Version1_0HtmlContentResolvedAgainstTheHomePage", "version_1_0_blog.json",
     "https://feeds.example.org/anna.json", "", 2, 0, "Hello & welcome",
     "https://blog.example.org/2024/05/hello", "Anna Berg", 1715670900,
     "<p>See <a href=\"https://blog.example.org/other.html\">this</a> and <img "
     "src=\"https://blog.example.org/img/cat.jpg\">.</p>",
     "https://blog.example.org/2024/05/hello", ""},
    {"Version1_0SummaryExternalUrlAndModifiedDate", "version_1_0_blog.json",
     "https://feeds.example.org/anna.json", "", 2, 1, "A link elsewhere",
     "https://elsewhere.example.net/story", "Anna Berg", 1715760000, "Only a summary &lt;here&gt;.",
     "link-post", ""},
    {"Version1_1NumericIdAuthorsImageAttachmentTagsLanguage", "version_1_1_podcast.json",
     "https://pod.example.org/feed.json", "", 2, 0, "Episode 1001",
     "https://pod.example.org/episodes/1001", "Dora, https://guest.example.net/", 1709305200,
     "<div lang=\"de-DE\"><p><img src=\"https://pod.example.org/1001.jpg\" alt=\"\"></p>"
     "<p>Show notes.</p><p class=\"enclosure\"><a "
     "href=\"https://pod.example.org/1001.mp3\">1001.mp3</a> (audio/mpeg, 2,0 MB)</p>"
     "<p class=\"tags\">Schlagwörter: Technik, Radio &amp; Funk</p></div>",
     "1001", "https://pod.example.org/cover.png"},
    {"Version1_1FeedAuthorsForAnItemWithoutAndItsOwnLanguage", "version_1_1_podcast.json",
     "https://pod.example.org/feed.json", "", 2, 1, "Episode 1002",
     "https://pod.example.org/episodes/1002", "Ben, Carla", 1709892000,
     "<div lang=\"en\">Feed-level hosts.</div>", "1002", "https://pod.example.org/cover.png"},
    {"PlainTextWithoutTitleKeepsLineBreaksAndShowsMarkupAsWritten", "items_without_titles.json",
     "https://micro.example.org/feed.json", "", 2, 0,
     "Coffee first, then <code> & \"tests\". Second line. Third line.",
     "https://micro.example.org/7", "", 1715758200,
     "Coffee first, then &lt;code&gt; &amp; &quot;tests&quot;.<br>Second line.<br>Third line.", "7",
     ""},
    {"HtmlWithoutTitleOrLinkAndAFractionalId", "items_without_titles.json",
     "https://micro.example.org/feed.json", "", 2, 1, "Only markup here, and no link.", "", "", 0,
     "<p>Only <b>markup</b> here, and no link.</p>", "8.5", ""},
    {"Rfc822DateWithAZoneWord", "rfc822_dates.json", "", "", 3, 0, "RFC 822 with a zone", "", "",
     1118831400, "x", "a", ""},
    {"Rfc822DateWithAnOffset", "rfc822_dates.json", "", "", 3, 1, "RFC 822 with an offset", "", "",
     1118838600, "y", "b", ""},
    {"NoDateTakesTheFetchTime", "rfc822_dates.json", "", "", 3, 2, "No date at all", "", "", 0, "z",
     "c", ""},
    {"BrokenJsonNamesLineAndColumn", "broken.json", "",
     "not well-formed at line 5: column 46: syntax error while parsing object - unexpected "
     "string literal; expected '}'",
     0, 0, "", "", "", 0, "", "", ""},
    {"NestedTooDeep", "nested_too_deep.json", "",
     "values are nested more than 256 deep, at line 1, column 313", 0, 0, "", "", "", 0, "", "",
     ""},
    {"JsonThatIsNoFeed", "not_a_feed.json", "", "not a feed (JSON without a JSON Feed version)", 0,
     0, "", "", "", 0, "", "", ""},
};

class JsonFeedFixtureTest : public testing::TestWithParam<JsonCase> {};

TEST_P(JsonFeedFixtureTest, ReadsAsExpected) {
    const JsonCase& c = GetParam();
    const FeedReading reading = ReadFeedBytes(Fixture(c.File), "", c.Address, kNow);
    EXPECT_EQ(reading.Reason, c.Reason);
    // Ok holds exactly when the case expects no reason.
    ASSERT_EQ(reading.Ok, std::string(c.Reason).empty());
    ASSERT_EQ(reading.Feed.Articles.size(), c.Count);
    // Earlier always has one entry per article, even when there are none.
    ASSERT_EQ(reading.Feed.Earlier.size(), c.Count);
    if (c.Count == 0) {
        return;
    }
    const CRSSFeed& article = reading.Feed.Articles.at(c.Index);
    EXPECT_EQ(article.Title, c.Title);
    EXPECT_EQ(article.Link, c.Link);
    EXPECT_EQ(article.Autor, c.Autor);
    // An undated article carries the fetch time as its date; HasFeedDate is what tells it apart
    // from a real date.
    EXPECT_EQ(article.Date, LocalDate(c.Date != 0 ? c.Date : kNow));
    EXPECT_EQ(HasFeedDate(article), c.Date != 0);
    EXPECT_EQ(article.Description, c.Description);
    EXPECT_EQ(article.Guid, c.Guid);
    EXPECT_EQ(article.Image, c.Image);
    EXPECT_EQ(article.PullTime, FormatLocalTime(kNow, kMinuteStampFormat));
    // Earlier versions refused JSON feeds: there is no earlier form to look for.
    EXPECT_EQ(reading.Feed.Earlier.at(c.Index).Title, "");
}

// Each case's Name becomes the test name, so names must stay letters and digits.
INSTANTIATE_TEST_SUITE_P(Fixtures, JsonFeedFixtureTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<JsonCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(JsonFeed, IsRecognisedByItsContentWhateverTheContentType) {
    // A UTF-8 byte order mark plus leading whitespace, and misleading content types: the document
    // is still read as JSON Feed every time.
    const std::string feed = "\xEF\xBB\xBF\n  " + Fixture("version_1_1_podcast.json");
    for (const char* type : {"application/feed+json", "application/json; charset=utf-8",
                             "text/plain", "application/rss+xml", ""}) {
        const FeedReading reading = ReadFeedBytes(feed, type, "https://pod.example.org/f", kNow);
        EXPECT_TRUE(reading.Ok) << type << ": " << reading.Reason;
        EXPECT_EQ(reading.Feed.Articles.size(), 2u) << type;
    }
    // Escaped slashes, as some encoders write them, name the version as well.
    const FeedReading escaped = ReadFeedBytes(
        R"({"version":"https:\/\/jsonfeed.org\/version\/1","items":[{"id":1,"title":"T"}]})", "",
        "", kNow);
    EXPECT_TRUE(escaped.Ok) << escaped.Reason;
    EXPECT_EQ(escaped.Feed.Articles.size(), 1u);
}

TEST(JsonFeed, ABrokenFeedIsRefusedWithItsLineForTheUser) {
    const FeedReading reading = ReadFeedBytes(Fixture("broken.json"), "", "", kNow);
    ASSERT_FALSE(reading.Ok);
    FeedResult result = FeedResult::Failed(FeedFailure::NotWellFormed);
    result.Detail = reading.Reason;
    EXPECT_EQ(FeedFailureText(result),
              "Nicht wohlgeformt in Zeile 5\nDetails: column 46: syntax error while parsing "
              "object - unexpected string literal; expected '}'");
}

// The second read an hour later brings no new articles. The third changes one description but
// keeps its id, so nothing new is added and the stored article is updated in place.
TEST(JsonFeed, ItemsWithNumericIdsAreNotNewAtTheNextUpdate) {
    const ParsedFeed first = ReadFeedBytes(Fixture("items_without_titles.json"), "", "", kNow).Feed;
    ArticleList stored;
    EXPECT_EQ(MergeNewArticles(first.Articles, stored, first.Earlier), 2u);
    const ParsedFeed second =
        ReadFeedBytes(Fixture("items_without_titles.json"), "", "", kNow + 3600).Feed;
    EXPECT_EQ(MergeNewArticles(second.Articles, stored, second.Earlier), 0u);
    ASSERT_EQ(stored.size(), 2u);
    // The same id with its text edited is the same article, edited in place.
    std::string edited = Fixture("items_without_titles.json");
    // "Only <b>markup</b>" is 18 characters long, so exactly those characters are replaced.
    edited.replace(edited.find("Only <b>markup</b>"), 18, "Now <b>edited</b>");
    const ParsedFeed third = ReadFeedBytes(edited, "", "", kNow + 7200).Feed;
    EXPECT_EQ(MergeNewArticles(third.Articles, stored, third.Earlier), 0u);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].Guid, "8.5");
    EXPECT_EQ(stored[1].Description, "<p>Now <b>edited</b> here, and no link.</p>");
}

TEST(JsonFeed, AFeedBeyondTheArticleBudgetKeepsItsFirstItems) {
    // The feed's picture and author go into each of its articles: a small document of many
    // tiny items would make many times its size in articles.
    constexpr int kItems = 10000;
    // The icon address is 8020 characters and the author name 1000, so each copy would add about 9
    // KB to an article. Ten thousand items would then make roughly 90 MB, from a document kept
    // under 300000 bytes.
    std::string feed = R"({"version": "https://jsonfeed.org/version/1.1", "icon": ")" +
                       ("https://example.org/" + std::string(8000, 'i')) +
                       R"(", "author": {"name": ")" + std::string(1000, 'a') + R"("}, "items": [)";
    for (int i = 0; i < kItems; ++i) {
        feed += (i == 0 ? "{\"id\":" : ",{\"id\":") + std::to_string(i) + ",\"title\":\"t\"}";
    }
    feed += "]}";
    ASSERT_LT(feed.size(), 300000u);
    const FeedReading reading = ReadFeedBytes(feed, "", "", kNow);
    ASSERT_TRUE(reading.Ok) << reading.Reason;
    const ArticleList& articles = reading.Feed.Articles;
    ASSERT_GT(articles.size(), static_cast<std::size_t>(kItems / 2));
    EXPECT_LT(articles.size(), static_cast<std::size_t>(kItems));
    EXPECT_EQ(reading.Feed.Earlier.size(), articles.size());
    // The first items, in order.
    EXPECT_EQ(articles.back().Guid, std::to_string(articles.size() - 1));
    std::size_t text = 0;
    for (const CRSSFeed& article : articles) {
        text += article.Image.size() + article.Autor.size();
    }
    EXPECT_LE(text, kArticleTextBudgetBytes);
}

TEST(JsonFeed, TheTitleOfAJsonFeedIsReadForDiscovery) {
    // FeedTitleOf has three outcomes: the feed's title; an empty string for a feed without a title
    // or a broken JSON feed; nullopt for JSON that is no feed, including truncated text such as
    // "{\"a\": ".
    EXPECT_EQ(FeedTitleOf(Fixture("version_1_0_blog.json")), "Anna's Blog");
    EXPECT_EQ(FeedTitleOf(R"({"version": "https://jsonfeed.org/version/1.1", "items": []})"), "");
    // A broken JSON feed is still the feed that was asked for; other JSON is no feed.
    EXPECT_EQ(FeedTitleOf(Fixture("broken.json")), "");
    EXPECT_EQ(FeedTitleOf(Fixture("not_a_feed.json")), std::nullopt);
    EXPECT_EQ(FeedTitleOf("{\"a\": "), std::nullopt);
}

TEST(JsonDocument, PositionsCountLinesAndCharacters) {
    const std::string text = "{\n  \"t\": \"\xC3\xA4\xC3\xB6\" x\n}";
    // The 'x' after two two-byte characters: line 2, column 13.
    const TextPosition at = PositionOfByte(text, text.find('x'));
    EXPECT_EQ(at.Line, 2u);
    EXPECT_EQ(at.Column, 13u);
    nlohmann::json value;
    std::string reason;
    EXPECT_FALSE(LoadJson(text, &value, &reason));
    EXPECT_EQ(reason.rfind("not well-formed at line 2: column 13: ", 0), 0u) << reason;
    // Brackets inside strings do not nest.
    const std::string deepInString = "{\"a\": \"" + std::string(1000, '[') + "\"}";
    EXPECT_TRUE(LoadJson(deepInString, &value, &reason)) << reason;
    // With MaxDepth 3, an object holding two nested arrays is exactly three deep and loads. One
    // more array makes four levels, and the position reported is column 9, the bracket that opens
    // the fourth level.
    JsonReadLimits limits;
    limits.MaxDepth = 3;
    EXPECT_TRUE(LoadJson("{\"a\": [[1]]}", &value, &reason, limits)) << reason;
    EXPECT_FALSE(LoadJson("{\"a\": [[[1]]]}", &value, &reason, limits));
    EXPECT_EQ(reason, "values are nested more than 3 deep, at line 1, column 9");
}

// Links are offered in page order, with feed.json resolved against /blog/. The
// programming-interface address, announced as application/json, is left out. /gone.json is not
// served, but it is offered because it is announced as application/feed+json, and it keeps the
// title from its link. Readable feeds are named by the title inside their own document.
TEST(JsonFeedDiscovery, APageAnnouncingJsonFeedsOffersThemByTheirTitles) {
    test::HttpTestServer server;
    server.Serve(
        "/blog/", 200,
        "<html><head>"
        "<link rel=\"alternate\" type=\"application/feed+json\" title=\"JSON\" "
        "href=\"feed.json\">"
        "<link rel=\"alternate\" type=\"application/json\" href=\"/plain.json\">"
        "<link rel=\"alternate\" type=\"application/json\" href=\"/wp-json/wp/v2/pages/2\">"
        "<link rel=\"alternate\" type=\"application/feed+json\" title=\"Kaputt\" "
        "href=\"/gone.json\">"
        "</head><body></body></html>",
        "text/html");
    server.Serve("/blog/feed.json", 200, Fixture("version_1_0_blog.json"), "application/feed+json");
    server.Serve("/plain.json", 200, Fixture("version_1_1_podcast.json"), "application/json");
    server.Serve("/wp-json/wp/v2/pages/2", 200, R"({"id": 2, "title": {"rendered": "Page"}})",
                 "application/json");
    DiscoveryOptions options;
    options.TimeOutSeconds = 5;
    const DiscoveryResult result = DiscoverFeeds(server.Url("/blog/"), options);
    EXPECT_FALSE(result.AddressIsFeed);
    EXPECT_FALSE(result.Guessed);
    // Data of the site's programming interface, announced as JSON too, is not offered; a
    // feed announced as JSON Feed is, even when it cannot be read now.
    ASSERT_EQ(result.Feeds.size(), 3u);
    EXPECT_EQ(result.Feeds[0].Url, server.Url("/blog/feed.json"));
    EXPECT_EQ(result.Feeds[0].Title, "Anna's Blog");
    EXPECT_EQ(result.Feeds[1].Url, server.Url("/plain.json"));
    EXPECT_EQ(result.Feeds[1].Title, "The Tuesday Show");
    EXPECT_EQ(result.Feeds[2].Url, server.Url("/gone.json"));
    EXPECT_EQ(result.Feeds[2].Title, "Kaputt");

    // The address of a JSON feed itself is taken as it is.
    const DiscoveryResult direct = DiscoverFeeds(server.Url("/plain.json"), options);
    EXPECT_TRUE(direct.AddressIsFeed);
    ASSERT_EQ(direct.Feeds.size(), 1u);
    EXPECT_EQ(direct.Feeds[0].Title, "The Tuesday Show");
}

}  // namespace
}  // namespace kestrova
