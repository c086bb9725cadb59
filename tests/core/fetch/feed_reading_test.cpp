/*
 * Checks ReadFeedBytes and DownloadAndReadFeed, which turn raw bytes or a fetched address into a
 * FeedReading carrying Ok, Downloaded, Reason, ReadPartly and a Feed with Articles and Earlier.
 * Fixture files are read with an address so relative links can resolve. Earlier holds what the
 * earlier way of reading took from the same items. IsKnownArticle and MergeNewArticles take it so
 * that articles stored before are not counted again. The tests also cover refusal of non-feeds,
 * cancellation, charsets from headers and declarations, download failures, language-dependent
 * enclosure sizes, and partial reads of broken documents.
 */
#include "core/fetch/feed_reading.h"

#include <gtest/gtest.h>

#include <string>

#include "core/fetch/article_merge.h"
#include "core/fetch/feed_result.h"
#include "core/lang/load_text.h"
#include "core/model/time_format.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

constexpr std::time_t kNow = 1118845805;

// A local seconds stamp like the one the parser writes, taken from a UTC epoch value.
std::string LocalDate(std::time_t utc) {
    return FormatLocalTime(utc, kSecondStampFormat);
}

// Reads a fixture from the feeds data directory and parses it with no content type, using address
// as its base.
FeedReading ReadFixture(const std::string& name, const std::string& address) {
    return ReadFeedBytes(test::ReadTextFile(test::DataFile("feeds/" + name)), "", address, kNow);
}

// The whole post is expected as Description and the numeric reference in the title decoded, while
// Earlier keeps the raw title and the excerpt.
TEST(FeedReading, WordPressFeedGivesTheWholePostAndDecodedTitle) {
    const FeedReading reading =
        ReadFixture("wordpress_with_content_encoded.xml", "https://blog.example.org/feed/");
    ASSERT_TRUE(reading.Ok) << reading.Reason;
    ASSERT_EQ(reading.Feed.Articles.size(), 1u);
    const CRSSFeed& post = reading.Feed.Articles[0];
    EXPECT_EQ(post.Title, "Hello \xe2\x80\x93 world");
    EXPECT_EQ(post.Description,
              "<p>The whole post, with <img src=\"https://blog.example.org/wp-content/uploads/"
              "cat.jpg\"> a picture.</p>");
    EXPECT_EQ(post.Link, "https://blog.example.org/2024/05/hello-world/");
    EXPECT_EQ(post.Autor, "anna");
    EXPECT_EQ(post.Date, LocalDate(1715678100));  // 2024-05-14 09:15:00 UTC
    // What the earlier reading took, for stores written before.
    EXPECT_EQ(reading.Feed.Earlier[0].Title, "Hello &#8211; world");
    EXPECT_EQ(reading.Feed.Earlier[0].Description, "The excerpt [&#8230;]");
}

// Relative links resolve through xml:base and the feed address, and the alternate link is
// preferred.
TEST(FeedReading, AtomLinksResolveAgainstXmlBaseAndPreferAlternate) {
    const FeedReading reading = ReadFixture("atom_with_relative_links_and_xml_base.xml",
                                            "https://site.example.org/feed.atom");
    ASSERT_TRUE(reading.Ok) << reading.Reason;
    ASSERT_EQ(reading.Feed.Articles.size(), 2u);
    const CRSSFeed& first = reading.Feed.Articles[0];
    EXPECT_EQ(first.Title, "First post");
    EXPECT_EQ(first.Link, "https://site.example.org/blog/posts/first.html");
    EXPECT_EQ(first.Description,
              "<p>See <a "
              "href=\"https://site.example.org/blog/other.html\">this</a>.</p>");
    EXPECT_EQ(first.Autor, "Anna <anna@example.org>");
    // published before updated.
    EXPECT_EQ(first.Date, LocalDate(1715670900));  // 2024-05-14 07:15:00 UTC
    const CRSSFeed& second = reading.Feed.Articles[1];
    EXPECT_EQ(second.Link, "https://other.example.net/news/second.html");
    EXPECT_EQ(second.Date, LocalDate(1715846400));  // updated: 2024-05-16 08:00:00 UTC
    // Text content keeps its escaped tag as written and gains an enclosure paragraph with its type
    // and size.
    EXPECT_EQ(second.Description,
              "Plain text with a &lt;tag&gt; shown as written<p class=\"enclosure\"><a "
              "href=\"https://other.example.net/news/audio/second.mp3\">second.mp3</a> "
              "(audio/mpeg, 2,0 MB)</p>");
}

TEST(FeedReading, MicroBlogPostsWithoutTitlesAreKept) {
    const FeedReading reading =
        ReadFixture("micro_blog_without_titles.xml", "https://micro.example.org/anna/feed.xml");
    ASSERT_TRUE(reading.Ok) << reading.Reason;
    ASSERT_EQ(reading.Feed.Articles.size(), 2u);
    EXPECT_EQ(reading.Feed.Articles[0].Title, "Coffee first, then the code.");
    // A guid that is an address serves as the link.
    EXPECT_EQ(reading.Feed.Articles[0].Link,
              "https://micro.example.org/anna/2024/05/15/073000.html");
    EXPECT_EQ(reading.Feed.Articles[1].Title, "Second post of the day.");
    // The earlier reading took no title for a post without one, while the current reading titles
    // it from its text.
    EXPECT_EQ(reading.Feed.Earlier[0].Title, "");
}

// The episode has no text of its own, so Description is only the enclosure paragraph, with a
// decimal comma from the built-in language. The image is expected to be the cover.
TEST(FeedReading, PodcastEpisodesOfferTheirEnclosures) {
    const FeedReading reading =
        ReadFixture("podcast_with_enclosures.xml", "https://pod.example.org/feed.rss");
    ASSERT_TRUE(reading.Ok) << reading.Reason;
    ASSERT_EQ(reading.Feed.Articles.size(), 1u);
    const CRSSFeed& episode = reading.Feed.Articles[0];
    EXPECT_EQ(episode.Title, "Episode 7: Bees");
    EXPECT_EQ(episode.Autor, "Ben Host <host@pod.example.org>");
    EXPECT_EQ(episode.Link, "https://pod.example.org/episodes/7");
    EXPECT_EQ(episode.Image, "https://pod.example.org/cover.jpg");
    EXPECT_EQ(episode.Description,
              "<p class=\"enclosure\"><a href=\"https://cdn.example.org/ep7.mp3\">ep7.mp3</a> "
              "(audio/mpeg, 30,0 MB)</p>");
    EXPECT_EQ(episode.Date, LocalDate(1715850000));  // 2024-05-16 09:00:00 UTC
}

// A well-formed document with another root is refused and names the root; Downloaded stays true
// because the bytes were in hand. A document cut off with no article read fails with the line of
// the fault.
TEST(FeedReading, RefusesWhatIsNotAFeedAndSaysWhy) {
    const FeedReading page = ReadFeedBytes("<html><head><title>Moved</title></head><body/></html>",
                                           "text/html", "", kNow);
    EXPECT_FALSE(page.Ok);
    EXPECT_TRUE(page.Downloaded);
    EXPECT_EQ(page.Reason, "not a feed (root element html)");

    const FeedReading broken = ReadFeedBytes("<rss>\n<channel>", "", "", kNow);
    EXPECT_FALSE(broken.Ok);
    EXPECT_EQ(broken.Reason.rfind("not well-formed at line 2: ", 0), 0u) << broken.Reason;

    // An empty feed is a feed.
    EXPECT_TRUE(ReadFeedBytes("<rss><channel/></rss>", "", "", kNow).Ok);
}

// An ending flag set before parsing makes the reading fail with a fixed reason rather than yield
// an empty but successful feed.
TEST(FeedReading, AParseCancelledByTheEndingProgramReadsNothing) {
    const std::atomic<bool> ending{true};
    const FeedReading reading = ReadFeedBytes(
        "<rss><channel><item><title>A</title></item></channel></rss>", "", "", kNow, &ending);
    EXPECT_FALSE(reading.Ok);
    EXPECT_EQ(reading.Reason, "parsing was cancelled");
}

// The charset parameter of the content type decodes a document that declares no encoding of its
// own.
TEST(FeedReading, TheHttpCharsetReachesTheDocument) {
    const FeedReading reading =
        ReadFeedBytes("<rss><channel><item><title>K\xf6ln</title></item></channel></rss>",
                      "application/rss+xml; charset=ISO-8859-1", "", kNow);
    ASSERT_TRUE(reading.Ok) << reading.Reason;
    EXPECT_EQ(reading.Feed.Articles[0].Title, "K\xc3\xb6ln");
}

// A local HTTP test server and a temporary file are used. A served feed reads. An unserved path
// gives status 404 with Downloaded false. A body of 4096 spaces plus a root exceeds MaxBytes of
// 1024 and is refused with a reason starting "too large".
TEST(FeedReading, DownloadFailuresKeepTheirReason) {
    test::HttpTestServer server;
    test::TempDir dir;
    server.Serve("/feed", 200, "<rss><channel><item><title>A</title></item></channel></rss>");
    server.Serve("/big", 200, std::string(4096, ' ') + "<rss/>");
    const std::string temp = dir.Path() + "download.xml";
    DownloadOptions options;
    options.TimeOutSeconds = 10;

    const FeedReading ok = DownloadAndReadFeed(server.Url("/feed"), temp, options, kNow);
    EXPECT_TRUE(ok.Ok) << ok.Reason;
    EXPECT_EQ(ok.Feed.Articles.size(), 1u);

    const FeedReading missing = DownloadAndReadFeed(server.Url("/missing"), temp, options, kNow);
    EXPECT_FALSE(missing.Ok);
    EXPECT_FALSE(missing.Downloaded);
    EXPECT_EQ(missing.Reason, "HTTP status 404");

    options.MaxBytes = 1024;
    const FeedReading big = DownloadAndReadFeed(server.Url("/big"), temp, options, kNow);
    EXPECT_FALSE(big.Ok);
    EXPECT_EQ(big.Reason.rfind("too large", 0), 0u) << big.Reason;
}

// The length 88709120 divided by 1048576 is about 84.5996, shown as 84.6 with the decimal
// separator of the current language.
TEST(FeedReading, EnclosureSizesAreWrittenInTheInterfaceLanguage) {
    const std::string feed =
        "<rss><channel><item><title>Episode</title><enclosure url=\"http://e.org/a.mp3\" "
        "type=\"audio/mpeg\" length=\"88709120\"/></item></channel></rss>";
    // The built-in texts are German.
    const FeedReading german = ReadFeedBytes(feed, "", "", kNow);
    ASSERT_TRUE(german.Ok) << german.Reason;
    EXPECT_NE(german.Feed.Articles[0].Description.find("(audio/mpeg, 84,6 MB)"), std::string::npos)
        << german.Feed.Articles[0].Description;
    // The language is reset with nullptr right after reading and before any assertion could return
    // early, so later tests see the built-in texts again.
    SetCurrentLanguage(LoadLanguageFile(std::string(KESTROVA_SOURCE_LANGUAGE_DIR) + "en-en.lng"));
    const FeedReading english = ReadFeedBytes(feed, "", "", kNow);
    SetCurrentLanguage(nullptr);
    ASSERT_TRUE(english.Ok) << english.Reason;
    EXPECT_NE(english.Feed.Articles[0].Description.find("(audio/mpeg, 84.6 MB)"), std::string::npos)
        << english.Feed.Articles[0].Description;
    // Stores written before hold either form, as the locale of the process had it: both stay
    // known.
    for (const char* stored : {"84.6", "84,6"}) {
        CRSSFeed old = english.Feed.Articles[0];
        old.Description = std::string(
                              "<p class=\"enclosure\"><a href=\"http://e.org/a.mp3\">a.mp3</a> "
                              "(audio/mpeg, ") +
                          stored + " MB)</p>";
        // Either stored form must match the fresh reading once its earlier reading is given.
        EXPECT_TRUE(IsKnownArticle(german.Feed.Articles[0], german.Feed.Earlier[0], {old}))
            << stored;
    }
}

// Each case breaks the fourth line after two whole items. The reading still succeeds with those
// two, Earlier matches their count, and ReadPartly starts with the fault line and, where given,
// the parser's message.
TEST(FeedReading, KeepsTheArticlesBeforeTheFaultOfABrokenDocument) {
    struct BrokenCase {
        const char* What;
        std::string Bytes;
        std::vector<std::string> Titles;
        std::string Fault;
    };
    const std::string start =
        "<rss><channel>\n<item><title>One</title></item>\n"
        "<item><title>Two</title></item>\n";
    const std::vector<BrokenCase> cases = {
        {"bad entity",
         start + "<item><title>Three &bogus; x</title></item>\n"
                 "<item><title>Four</title></item></channel></rss>",
         {"One", "Two"},
         "not well-formed at line 4: Entity 'bogus' not defined"},
        {"cut off in an item",
         start + "<item><title>Thr",
         {"One", "Two"},
         "not well-formed at line 4: "},
        {"cut off after an item", start, {"One", "Two"}, "not well-formed at line 4: "},
        {"mismatched end",
         start + "<item><title>Three</item></channel></rss>",
         {"One", "Two"},
         "not well-formed at line 4: Opening and ending tag mismatch: title"},
    };
    for (const BrokenCase& broken : cases) {
        const FeedReading reading = ReadFeedBytes(broken.Bytes, "", "", kNow);
        ASSERT_TRUE(reading.Ok) << broken.What << ": " << reading.Reason;
        std::vector<std::string> titles;
        for (const CRSSFeed& article : reading.Feed.Articles) {
            titles.push_back(article.Title);
        }
        EXPECT_EQ(titles, broken.Titles) << broken.What;
        EXPECT_EQ(reading.Feed.Earlier.size(), titles.size()) << broken.What;
        EXPECT_EQ(reading.ReadPartly.rfind(broken.Fault, 0), 0u)
            << broken.What << ": " << reading.ReadPartly;
    }
    // The update succeeds with a note.
    FeedResult result = FeedResult::Added(2);
    result.ReadPartly = "not well-formed at line 4: Entity 'bogus' not defined";
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(FeedResultNote(result),
              "teilweise gelesen: Nicht wohlgeformt in Zeile 4\nDetails: Entity 'bogus' not "
              "defined");
    EXPECT_EQ(FeedResultNote(FeedResult::Added(2)), "");
    // A whole document gets no note.
    EXPECT_EQ(ReadFeedBytes(start + "</channel></rss>", "", "", kNow).ReadPartly, "");
}

// Bytes declared ISO-8859-1 are decoded as windows-1252, so those that ISO-8859-1 maps to control
// characters become windows-1252 characters.
TEST(FeedReading, Latin1DocumentsAreReadAsWindows1252) {
    const std::string bytes =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss><channel><item>"
        "<title>\x93"
        "Caf\xe9\x94 \x96 5 \x80</title><description>Text</description></item>"
        "</channel></rss>";
    const FeedReading reading = ReadFeedBytes(bytes, "", "", kNow);
    ASSERT_TRUE(reading.Ok) << reading.Reason;
    const CRSSFeed& article = reading.Feed.Articles[0];
    EXPECT_EQ(article.Title,
              "\xe2\x80\x9c"
              "Caf\xc3\xa9\xe2\x80\x9d \xe2\x80\x93 5 \xe2\x82\xac");
    // The same without a declaration, with the charset from the server.
    const std::string undeclared = bytes.substr(bytes.find("?>") + 2);
    const FeedReading fromHeader =
        ReadFeedBytes(undeclared, "text/xml; charset=iso-8859-1", "", kNow);
    ASSERT_TRUE(fromHeader.Ok) << fromHeader.Reason;
    EXPECT_EQ(fromHeader.Feed.Articles[0].Title, article.Title);
    // Stores of earlier versions hold the control characters ISO-8859-1 gives those bytes.
    CRSSFeed old = article;
    old.Title =
        "\xc2\x93"
        "Caf\xc3\xa9\xc2\x94 \xc2\x96 5 \xc2\x80";
    EXPECT_TRUE(IsKnownArticle(article, reading.Feed.Earlier[0], {old}));
    // With an empty EarlierReading the old form of the title is no longer recognised.
    EXPECT_FALSE(IsKnownArticle(article, EarlierReading{}, {old}));
}

// Articles stored by the reading before Media RSS and Dublin Core titles were read do not
// come back as new.
TEST(FeedReading, ArticlesStoredBeforeTheFullerReadingStayKnown) {
    const FeedReading reading = ReadFeedBytes(
        R"(<rss xmlns:media="http://search.yahoo.com/mrss/"
            xmlns:dc="http://purl.org/dc/elements/1.1/"><channel>
        <item><title>Episode</title><link>http://e.org/1</link>
          <enclosure url="http://e.org/a.mp3" type="audio/mpeg"/>
          <media:description>Notes</media:description></item>
        <item><dc:title>Named</dc:title><description>Body text</description></item>
        </channel></rss>)",
        "", "", kNow);
    ASSERT_TRUE(reading.Ok) << reading.Reason;
    ASSERT_EQ(reading.Feed.Articles.size(), 2u);
    EXPECT_EQ(reading.Feed.Articles[0].Description,
              "<p>Notes</p><p class=\"enclosure\"><a href=\"http://e.org/a.mp3\">a.mp3</a> "
              "(audio/mpeg)</p>");
    EXPECT_EQ(reading.Feed.Articles[1].Title, "Named");
    // As stored before: no media text, and a title taken from the text.
    CRSSFeed episode = reading.Feed.Articles[0];
    episode.Description =
        "<p class=\"enclosure\"><a href=\"http://e.org/a.mp3\">a.mp3</a> (audio/mpeg)</p>";
    CRSSFeed named = reading.Feed.Articles[1];
    named.Title = "Body text";
    const ArticleList stored = {episode, named};
    ArticleList merged = stored;
    // MergeNewArticles returns how many articles it added to merged; with Earlier given, both
    // stored copies are recognised and none is added.
    EXPECT_EQ(MergeNewArticles(reading.Feed.Articles, merged, reading.Feed.Earlier), 0u);
    // Without the earlier reading the retitled one comes back; the episode keeps its link and
    // title, which make it the same article whatever its text.
    ArticleList withoutEarlier = stored;
    // Without Earlier the retitled article is added again and is expected first in the list.
    EXPECT_EQ(MergeNewArticles(reading.Feed.Articles, withoutEarlier), 1u);
    EXPECT_EQ(withoutEarlier.front().Title, "Named");
}

}  // namespace
}  // namespace kestrova
