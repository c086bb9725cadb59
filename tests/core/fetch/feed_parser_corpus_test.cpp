// The parser over the real-world documents of the shared corpus: no crash, never more
// articles than the document has item or entry elements, and most of them collected.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/fetch/feed_document.h"
#include "core/fetch/feed_parser.h"
#include "core/model/file_utils.h"
#include "core/model/time_format.h"
#include "core/model/xml_document.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

// 2005-06-15 14:30:05 UTC.
constexpr std::time_t kNow = 1118845805;

using test::CorpusDocument;

// The manifest kinds counted as feeds for the item totals; documents of other kinds are parsed but
// not compared with their item count.
bool IsFeedKind(const std::string& kind) {
    static const std::set<std::string> kFeedKinds = {"rss20",     "rss091", "rss092",
                                                     "rss10-rdf", "atom10", "atom03"};
    return kFeedKinds.contains(kind);
}

// Loads with the strict XmlDocument and no repairs, so it suits only the well-formed known
// documents below; a failed load is reported, but parsing still runs.
ArticleList ParseCorpusFile(const std::string& relativePath) {
    XmlDocument document;
    EXPECT_TRUE(document.LoadFile(test::CorpusDirectory() + relativePath)) << relativePath;
    // A fixed now keeps the results independent of the machine's clock.
    return ParseFeedDocument(document, kNow);
}

FeedDocument LoadCorpusFeed(const std::string& relativePath);

FeedDocument LoadCorpusFeed(const std::string& relativePath) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(test::CorpusDirectory() + relativePath, &bytes)) << relativePath;
    // The corpus path is appended to a fixed base address to give the source URL; the charset is
    // empty because a file has no server header.
    return LoadFeedDocument(bytes, "", "https://feeds.example.org/" + relativePath);
}

// Every document that is well-formed XML is read, and of the others exactly those that one
// of the repairs for sloppy servers makes readable.
TEST(FeedParserCorpus, AcceptsTheWellFormedDocumentsAndTheRepairedOnes) {
    const std::string corpus = test::CorpusDirectory();
    if (corpus.empty()) {
        GTEST_SKIP() << "the shared corpus folder (../shared/corpus) is not there";
    }
    // Counts documents the manifest calls malformed that load after a repair; the total is checked
    // against a floor at the end.
    std::size_t repaired = 0;
    for (const CorpusDocument& entry : test::ReadCorpusManifest()) {
        // OPML documents are outline lists, not feeds, and are left out.
        if (entry.Kind == "opml") {
            continue;
        }
        const FeedDocument feed = LoadCorpusFeed(entry.Path);
        // Three outcomes: a well-formed document must load, one that loads anyway must report a
        // repair, and one that stays refused must fail with a not well-formed reason.
        if (entry.WellFormed) {
            EXPECT_TRUE(feed.Loaded) << entry.Path << ": " << feed.Reason;
        } else if (feed.Loaded) {
            EXPECT_NE(feed.Repairs, kRepairNone) << entry.Path;
            ++repaired;
        } else {
            EXPECT_EQ(feed.Reason.rfind("not well-formed", 0), 0u) << entry.Path;
        }
    }
    // Measured: 41 of the 76 documents xmllint refuses, most of them with white space before
    // the XML declaration.
    EXPECT_GE(repaired, 35u);
}

TEST(FeedParserCorpus, NeverCollectsMoreThanTheItemsAndMostOfThem) {
    const std::string corpus = test::CorpusDirectory();
    if (corpus.empty()) {
        GTEST_SKIP() << "the shared corpus folder (../shared/corpus) is not there";
    }
    const std::vector<CorpusDocument> documents = test::ReadCorpusManifest();
    // More than 1000 entries shows that the whole manifest was read.
    ASSERT_GT(documents.size(), 1000u);

    std::size_t parsedDocuments = 0;
    std::size_t feedItems = 0;
    std::size_t feedCollected = 0;
    std::size_t rss20Items = 0;
    std::size_t rss20Collected = 0;
    for (const CorpusDocument& entry : documents) {
        const FeedDocument feed = LoadCorpusFeed(entry.Path);
        // Documents that stay refused even after the repairs are skipped here, not failed.
        if (!feed.Loaded) {
            continue;
        }
        const ArticleList articles = ParseFeedDocument(feed.Document, kNow);
        ++parsedDocuments;
        // Every collected article has a title and a date, whatever the document's kind.
        for (const CRSSFeed& article : articles) {
            EXPECT_FALSE(article.Title.empty()) << entry.Path;
            EXPECT_FALSE(article.Date.empty()) << entry.Path;
        }
        // Items is optional in the manifest; documents without a count, or of a kind that is not a
        // feed, add nothing to the totals.
        if (!IsFeedKind(entry.Kind) || !entry.Items) {
            continue;
        }
        // The upper bound holds for each document: articles come only from item or entry elements.
        EXPECT_LE(articles.size(), *entry.Items) << entry.Path;
        feedItems += *entry.Items;
        feedCollected += articles.size();
        if (entry.Kind == "rss20") {
            rss20Items += *entry.Items;
            rss20Collected += articles.size();
        }
    }
    EXPECT_GT(parsedDocuments, 1300u);
    // Measured 2898 of 3097 (94%) for RSS 2.0 and 4002 of 4408 (91%) for all feed kinds. The
    // rest are items without a title (many synthetic one-feature files), prefixed entries such
    // as p0:entry, and content:item elements of the RSS content module, which the manifest
    // counts as items as well.
    EXPECT_GE(rss20Collected * 100, rss20Items * 92) << rss20Collected << " of " << rss20Items;
    // Cross-multiplied to stay in whole numbers: for all kinds, 4002 × 100 = 400200 against 4408 ×
    // 88 = 387904, so the floor leaves some margin below the measured share.
    EXPECT_GE(feedCollected * 100, feedItems * 88) << feedCollected << " of " << feedItems;
}

// Expected values for the first article of a document read with the strict loader.
struct KnownFeed {
    std::string Path;
    std::size_t Count;
    std::string FirstTitle;
    // The moment the first article's date names (UTC seconds).
    std::time_t FirstDate;
    std::string FirstLink;
    // Empty where the first article has no image.
    std::string FirstImage;
};

TEST(FeedParserCorpus, ReadsKnownRealFeedsAsExpected) {
    const std::string corpus = test::CorpusDirectory();
    if (corpus.empty()) {
        GTEST_SKIP() << "the shared corpus folder (../shared/corpus) is not there";
    }
    const std::vector<KnownFeed> feeds = {
        {"rss-parser/test/input/giantbomb-podcast.rss", 730, "Giant Bombcast 603: Call of Tuesday",
         1569969000, "https://www.giantbomb.com/shows/603-call-of-tuesday/2970-19653/free-podcast",
         "https://giantbomb1.cbsistatic.com/uploads/original/11/110673/"
         "2927815-3756859778-28940.png"},
        {"feedjira/spec/sample_feeds/CRE.xml", 30, "CRE207 Planetarien", 1423867132,
         "http://feedproxy.google.com/~r/cre-podcast/~3/8l3cmSSJErA/cre207-planetarien",
         "http://meta.metaebene.me/media/cre/cre-logo-1400x1400.jpg"},
        {"rss-parser/test/input/heise.atom", 15,
         "Java-Anwendungsserver: Red Hat gibt WildFly 10 frei", 1454343720,
         "http://www.heise.de/developer/meldung/"
         "Java-Anwendungsserver-Red-Hat-gibt-WildFly-10-frei-3088438.html"
         "?wt_mc=rss.developer.beitrag.atom",
         ""},
        {"rss-parser/test/input/craigslist.rss", 25,
         // Entities decoded and markup removed.
         "Bright, Spacious Beautiful Victorian (oakland north / temescal) $4300 3bd 1930ft2",
         1498066390, "http://sfbay.craigslist.org/eby/apa/6186664607.html", ""},
        {"rss-parser/test/input/encoding.rss", 40,
         "M\u00e3e de utente \u00e9 a nova presidente da Rar\u00edssimas", 1514987220,
         "http://feeds.jn.pt/~r/JN-ULTIMAS/~3/UBnb8Ra3Q1U/"
         "sonia-laig-e-a-nova-presidente-da-rarissimas-9021600.html",
         "http://www.jn.pt/favicon.ico"},
        {"node-feedparser/test/feeds/iconv.xml", 10,
         "\xd0\x92 \xd0\x91\xd1\x83\xd0\xb7\xd1\x83\xd0\xbb\xd1\x83\xd0\xba\xd0\xb5 "
         "\xd0\xb3\xd0\xbb\xd0\xb0\xd0\xb2\xd0\xbd\xd1\x8b\xd0\xb5 "
         "\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xb9\xd0\xbf\xd0\xbb\xd0\xbe\xd1\x89\xd0\xb0"
         "\xd0\xb4\xd0\xba\xd0\xb8 \xe2\x80\x93 \xd0\xb4\xd0\xb5\xd1\x82\xd1\x81\xd0\xb0\xd0\xb4 "
         "\xd0\xb8 \xd0\x9b\xd0\xb5\xd0\xb4\xd0\xbe\xd0\xb2\xd1\x8b\xd0\xb9 "
         "\xd0\xb4\xd0\xb2\xd0\xbe\xd1\x80\xd0\xb5\xd1\x86",
         1390401091, "http://www.oren.ru/news/2743422/", "http://www.oren.ru/images/100_24.gif"},
    };
    for (const KnownFeed& feed : feeds) {
        // Tags every failure in this pass of the loop with the document's path.
        SCOPED_TRACE(feed.Path);
        const ArticleList articles = ParseCorpusFile(feed.Path);
        // An ASSERT ends the whole test, not only this feed, and so also keeps front() from
        // running on an empty list.
        ASSERT_EQ(articles.size(), feed.Count);
        const CRSSFeed& first = articles.front();
        EXPECT_EQ(first.Title, feed.FirstTitle);
        // Dates are stored as local-time text, so the expected UTC second is formatted the same
        // way, which makes the comparison hold in any time zone.
        EXPECT_EQ(first.Date, FormatLocalTime(feed.FirstDate, kSecondStampFormat));
        EXPECT_EQ(first.Link, feed.FirstLink);
        EXPECT_EQ(first.Image, feed.FirstImage);
    }
}

}  // namespace
}  // namespace kestrova
