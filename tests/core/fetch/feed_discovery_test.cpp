#include "core/fetch/feed_discovery.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/http_test_server.h"

namespace kestrova {

void PrintTo(const DiscoveredFeed& feed, std::ostream* out) {
    *out << "{" << feed.Url << ", " << feed.Title << "}";
}

namespace {

using test::HttpTestServer;

constexpr const char* kRss =
    "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title> Tagesblog </title>"
    "<item><title>A</title></item></channel></rss>";
constexpr const char* kAtom =
    "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Atom-Neuigkeiten</title></feed>";
constexpr const char* kRdf =
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
    "xmlns=\"http://purl.org/rss/1.0/\"><channel><title>RDF-Kanal</title></channel></rdf:RDF>";

TEST(FeedTitleOfTest, ReadsTheTitleOfEachKindOfFeedAndRefusesOtherDocuments) {
    EXPECT_EQ(FeedTitleOf(kRss), "Tagesblog");
    EXPECT_EQ(FeedTitleOf(kAtom), "Atom-Neuigkeiten");
    EXPECT_EQ(FeedTitleOf(kRdf), "RDF-Kanal");
    EXPECT_EQ(FeedTitleOf("<rss><channel/></rss>"), "");
    EXPECT_EQ(FeedTitleOf("<html><head><title>Seite</title></head></html>"), std::nullopt);
    EXPECT_EQ(FeedTitleOf("<!DOCTYPE html><html><body><p>kein XML<br></body>"), std::nullopt);
}

TEST(FeedLinksOfPageTest, KeepsAlternateRssAndAtomLinksResolvedAgainstThePage) {
    const std::string page =
        "<!DOCTYPE html><html><head>"
        "<LINK REL=\"Alternate\" TYPE=\"application/RSS+xml\" title=\"Alle Artikel\" "
        "href=\"/feed.xml\">"
        "<link rel='alternate' type='application/atom+xml; charset=utf-8' href='atom?x=1&amp;y=2'"
        " title='Atom'/>"
        "<link rel=alternate type=application/rss+xml href=https://other.test/rss>"
        "<link rel=\"alternate nofollow\" type=\"application/rss+xml\" href=\"kommentare.rss\">"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">"
        "<link rel=\"alternate\" type=\"text/html\" hreflang=\"en\" href=\"/en/\">"
        "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/feed.xml\">"
        "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"javascript:alert(1)\">"
        "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"\">"
        "<linkage rel=\"alternate\" type=\"application/rss+xml\" href=\"/no\">"
        "</head><body></body></html>";
    EXPECT_EQ(FeedLinksOfPage(page, "http://site.test/blog/post.html"),
              (std::vector<DiscoveredFeed>{
                  {"http://site.test/feed.xml", "Alle Artikel"},
                  {"http://site.test/blog/atom?x=1&y=2", "Atom"},
                  {"https://other.test/rss", ""},
                  {"http://site.test/blog/kommentare.rss", ""},
              }));
    EXPECT_TRUE(FeedLinksOfPage("<html><head></head></html>", "http://site.test/").empty());
}

class FeedDiscoveryTest : public testing::Test {
  protected:
    DiscoveryResult Discover(const std::string& path) {
        DiscoveryOptions options;
        options.TimeOutSeconds = 5;
        return DiscoverFeeds(server.Url(path), options);
    }

    HttpTestServer server;
};

TEST_F(FeedDiscoveryTest, AFeedAddressIsTakenAsItIsWithItsTitle) {
    server.Serve("/rss", 200, kRss);
    const DiscoveryResult result = Discover("/rss");
    EXPECT_TRUE(result.AddressIsFeed);
    EXPECT_EQ(result.Feeds, (std::vector<DiscoveredFeed>{{server.Url("/rss"), "Tagesblog"}}));
}

TEST_F(FeedDiscoveryTest, APageOffersItsAnnouncedFeedsNamedByTheFeedsOwnTitles) {
    server.Serve("/", 200,
                 "<html><head><link rel=\"alternate\" type=\"application/rss+xml\" "
                 "title=\"Link-Titel\" href=\"/rss\"><link rel=\"alternate\" "
                 "type=\"application/atom+xml\" title=\"Kaputt\" href=\"/gone\">"
                 "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"atom\">"
                 "</head></html>",
                 "text/html");
    server.Serve("/rss", 200, kRss);
    server.Serve("/atom", 200, kAtom);
    const DiscoveryResult result = Discover("/");
    EXPECT_FALSE(result.AddressIsFeed);
    // An announced feed that cannot be read now is still offered, under the page's title.
    EXPECT_EQ(result.Feeds,
              (std::vector<DiscoveredFeed>{{server.Url("/rss"), "Tagesblog"},
                                           {server.Url("/gone"), "Kaputt"},
                                           {server.Url("/atom"), "Atom-Neuigkeiten"}}));
    EXPECT_EQ(server.RequestCount("/feed"), 0);
}

TEST_F(FeedDiscoveryTest, APageWithoutLinksHasTheUsualPlacesTried) {
    server.Serve("/blog/", 200, "<html><head><title>Blog</title></head></html>", "text/html");
    server.Serve("/feed", 200, "<html>not a feed</html>", "text/html");
    server.Serve("/atom.xml", 200, kAtom);
    const DiscoveryResult result = Discover("/blog/");
    EXPECT_EQ(result.Feeds,
              (std::vector<DiscoveredFeed>{{server.Url("/atom.xml"), "Atom-Neuigkeiten"}}));
    EXPECT_EQ(server.RequestCount("/feed"), 1);
    EXPECT_EQ(server.RequestCount("/rss.xml"), 1);
}

TEST_F(FeedDiscoveryTest, NothingIsFoundWhereNothingIsOrNothingCanBeRead) {
    server.Serve("/plain", 200, "<html><body>Hallo</body></html>", "text/html");
    server.Serve("/missing", 404, "");
    EXPECT_TRUE(Discover("/plain").Feeds.empty());
    EXPECT_TRUE(Discover("/missing").Feeds.empty());
    EXPECT_TRUE(DiscoverFeeds("ftp://127.0.0.1/", DiscoveryOptions()).Feeds.empty());
}

TEST_F(FeedDiscoveryTest, ASilentServerOrAnOversizedPageEndsTheSearchEmpty) {
    server.ServeNothing("/silent");
    server.Serve("/huge", 200,
                 "<html><head><link rel=\"alternate\" type=\"application/rss+xml\" href=\"/rss\">" +
                     std::string(5000, ' ') + "</head></html>",
                 "text/html");
    server.Serve("/rss", 200, kRss);
    DiscoveryOptions options;
    options.TimeOutSeconds = 1;
    EXPECT_TRUE(DiscoverFeeds(server.Url("/silent"), options).Feeds.empty());
    options.TimeOutSeconds = 5;
    options.MaxBytes = 1000;
    EXPECT_TRUE(DiscoverFeeds(server.Url("/huge"), options).Feeds.empty());
}

TEST_F(FeedDiscoveryTest, OnlyTheFirstCandidatesAreFetched) {
    std::string links;
    for (int i = 0; i < 5; ++i) {
        links += "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/f" +
                 std::to_string(i) + "\">";
        server.Serve("/f" + std::to_string(i), 200, kRss);
    }
    server.Serve("/", 200, "<html><head>" + links + "</head></html>", "text/html");
    DiscoveryOptions options;
    options.MaxCandidates = 2;
    const DiscoveryResult result = DiscoverFeeds(server.Url("/"), options);
    ASSERT_EQ(result.Feeds.size(), 5u);
    EXPECT_EQ(result.Feeds[1].Title, "Tagesblog");
    EXPECT_EQ(result.Feeds[2].Title, "");
    EXPECT_EQ(server.RequestCount("/f2"), 0);
}

}  // namespace
}  // namespace kestrova
