/*
 * Tests feed discovery from its parts up. FeedTitleOf reads a document's feed title,
 * FeedLinksOfPage collects the alternate feed links an HTML page announces, and IsLocalAddress
 * tells this machine's addresses apart. DiscoverFeeds is then run against a local HttpTestServer
 * whose paths each test serves, and request counts show which addresses were fetched. The cases
 * show its order: it reads the given address and takes it when it is a feed, otherwise it fetches
 * the announced feeds for their titles, and it tries well-known paths only when the page announces
 * none. DiscoveryOptions bound time, size and fetched candidates, allow an abort and report each
 * step, and DiscoveryProblemText explains an empty result.
 */
#include "core/fetch/feed_discovery.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/http_test_server.h"
#include "support/test_support.h"

namespace kestrova {

// gtest uses this to print the elements when two DiscoveredFeed lists differ. It sits in the
// type's namespace so that lookup finds it.
void PrintTo(const DiscoveredFeed& feed, std::ostream* out) {
    *out << "{" << feed.Url << ", " << feed.Title << "}";
}

namespace {

using test::HttpTestServer;

// The three feed kinds, RSS 2.0, Atom and RDF, each with a title. The RSS title has blanks around
// it, which FeedTitleOf trims.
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
    // A feed without a title gives an empty string. A document that is no feed gives nullopt,
    // whether it is an HTML page with its own title or text that is not XML at all.
    EXPECT_EQ(FeedTitleOf("<rss><channel/></rss>"), "");
    EXPECT_EQ(FeedTitleOf("<html><head><title>Seite</title></head></html>"), std::nullopt);
    EXPECT_EQ(FeedTitleOf("<!DOCTYPE html><html><body><p>kein XML<br></body>"), std::nullopt);
}

TEST(FeedLinksOfPageTest, KeepsAlternateRssAndAtomLinksResolvedAgainstThePage) {
    // Tag, attribute and type are matched without regard to case, quotes are optional, type
    // parameters after a semicolon are ignored, and rel needs alternate among its words. Each href
    // is entity-decoded and resolved against the page's directory. Dropped are: a repeated address
    // (the first one keeps its title), a text/html alternate, a javascript: or empty href, and a
    // tag that merely starts with link. The remaining links keep page order.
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

TEST(FeedLinksOfPageTest, LinksInCommentsScriptsAndStyleSheetsAreNoPartOfThePage) {
    // Text inside comments, script and style is skipped. The end tag matches without regard to
    // case and with a blank before >, scripted is no script, and a script or comment left open
    // hides everything after it.
    const std::string page =
        "<html><head><!-- <link rel=alternate type=application/rss+xml href=/old.xml> -->"
        "<SCRIPT type=text/javascript>var s = '<link rel=alternate "
        "type=application/rss+xml href=/js.xml>';</Script >"
        "<style>/* <link rel=alternate type=application/rss+xml href=/css.xml> */</style>"
        "<scripted><link rel=alternate type=application/rss+xml href=/real.xml></scripted>"
        "<script>unterminated <link rel=alternate type=application/rss+xml href=/late.xml>";
    EXPECT_EQ(FeedLinksOfPage(page, "http://site.test/"),
              (std::vector<DiscoveredFeed>{{"http://site.test/real.xml", ""}}));
    EXPECT_TRUE(FeedLinksOfPage("<!-- <link rel=alternate type=application/rss+xml href=/a>",
                                "http://site.test/")
                    .empty());
}

TEST(FeedLinksOfPageTest, AtMostTheFirstFiftyFeedsOfAPageAreKept) {
    std::string page = "<html><head>";
    for (int i = 0; i < 200; ++i) {
        // Each announced twice: repeats do not count.
        for (int twice = 0; twice < 2; ++twice) {
            page +=
                "<link rel=alternate type=application/atom+xml href=/f" + std::to_string(i) + ">";
        }
    }
    // Repeats are dropped before counting, so the default cap of 50 keeps f0 to f49. Passing the
    // largest size_t as the third argument lifts the cap, and all 200 come back.
    const std::vector<DiscoveredFeed> feeds = FeedLinksOfPage(page, "http://site.test/");
    ASSERT_EQ(feeds.size(), 50u);
    EXPECT_EQ(feeds.front().Url, "http://site.test/f0");
    EXPECT_EQ(feeds.back().Url, "http://site.test/f49");
    EXPECT_EQ(
        FeedLinksOfPage(page, "http://site.test/", std::numeric_limits<std::size_t>::max()).size(),
        200u);
}

TEST(FeedLinksOfPageTest, APageElsewhereCannotPointAtThisMachine) {
    const std::string page =
        "<link rel=alternate type=application/rss+xml href=http://127.0.0.1:631/printers.rss>"
        "<link rel=alternate type=application/rss+xml href=http://localhost:8080/admin.rss>"
        "<link rel=alternate type=application/rss+xml href=http://[::1]:9000/a.rss>"
        "<link rel=alternate type=application/rss+xml href=http://2130706433:8000/b.rss>"
        "<link rel=alternate type=application/rss+xml href=/own.rss>";
    // From a page elsewhere, links to loopback hosts, named or written as numbers, are dropped,
    // and only the site's own feed stays.
    EXPECT_EQ(FeedLinksOfPage(page, "http://site.test/"),
              (std::vector<DiscoveredFeed>{{"http://site.test/own.rss", ""}}));
    // A page on this machine may name its neighbours: the user is at home there already.
    EXPECT_EQ(FeedLinksOfPage(page, "http://127.0.0.1:8000/").size(), 5u);
}

TEST(IsLocalAddressTest, KnowsTheNamesOfThisMachine) {
    for (const char* local : {"http://localhost/", "http://LOCALHOST:80/x", "http://app.localhost/",
                              "http://127.0.0.1/", "https://127.8.9.10:443/", "http://127.1/",
                              "http://2130706433/", "http://0.0.0.0:80/", "http://[::1]/",
                              "http://[::ffff:127.0.0.1]/", "http://localhost./"}) {
        EXPECT_TRUE(IsLocalAddress(local)) << local;
    }
    for (const char* remote :
         {"http://site.test/", "http://128.0.0.1/", "http://10.0.0.1/", "http://[2001:db8::1]/",
          "http://localhost.example/", "no address"}) {
        EXPECT_FALSE(IsLocalAddress(remote)) << remote;
    }
}

class FeedDiscoveryTest : public testing::Test {
  protected:
    // Wraps DiscoverFeeds with a five-second time-out, so a server that never answers cannot hold
    // up a test for long. Each test gets its own server.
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
    // The feed's own title wins over the link's title. /gone is not served, so its link title
    // stays, and /atom has no link title and takes the feed's.
    const DiscoveryResult result = Discover("/");
    EXPECT_FALSE(result.AddressIsFeed);
    EXPECT_FALSE(result.Guessed);
    // An announced feed that cannot be read now is still offered, under the page's title.
    EXPECT_EQ(result.Feeds,
              (std::vector<DiscoveredFeed>{{server.Url("/rss"), "Tagesblog"},
                                           {server.Url("/gone"), "Kaputt"},
                                           {server.Url("/atom"), "Atom-Neuigkeiten"}}));
    // The page announced links, so no guessing happens and the usual paths are never requested.
    EXPECT_EQ(server.RequestCount("/feed"), 0);
}

TEST_F(FeedDiscoveryTest, APageWithoutLinksHasTheUsualPlacesTried) {
    // The usual places are tried at the server's root, not under /blog/. /feed answers with HTML
    // and is passed over, /rss.xml is not served, and /atom.xml is offered with Guessed set.
    server.Serve("/blog/", 200, "<html><head><title>Blog</title></head></html>", "text/html");
    server.Serve("/feed", 200, "<html>not a feed</html>", "text/html");
    server.Serve("/atom.xml", 200, kAtom);
    const DiscoveryResult result = Discover("/blog/");
    EXPECT_FALSE(result.AddressIsFeed);
    EXPECT_TRUE(result.Guessed);
    EXPECT_EQ(result.Feeds,
              (std::vector<DiscoveredFeed>{{server.Url("/atom.xml"), "Atom-Neuigkeiten"}}));
    // Each usual path is asked for once.
    EXPECT_EQ(server.RequestCount("/feed"), 1);
    EXPECT_EQ(server.RequestCount("/rss.xml"), 1);
}

TEST_F(FeedDiscoveryTest, NothingIsFoundWhereNothingIsOrNothingCanBeRead) {
    server.Serve("/plain", 200, "<html><body>Hallo</body></html>", "text/html");
    server.Serve("/missing", 404, "");
    // A page without links, a 404 and an ftp address all end with an empty list.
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
    // One second lets the silent path time out quickly. The later MaxBytes of 1000 is below the
    // page's 5000 blanks, so the page is given up and its valid /rss link is not offered.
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
    // Only the first two announced feeds are fetched for titles. The others are still offered, in
    // page order, with empty titles, and /f2 is never requested.
    options.MaxCandidates = 2;
    const DiscoveryResult result = DiscoverFeeds(server.Url("/"), options);
    ASSERT_EQ(result.Feeds.size(), 5u);
    EXPECT_EQ(result.Feeds[1].Title, "Tagesblog");
    EXPECT_EQ(result.Feeds[2].Title, "");
    EXPECT_EQ(server.RequestCount("/f2"), 0);
}

TEST_F(FeedDiscoveryTest, AbortEndsTheSearchWithNothingFound) {
    server.Serve("/", 200,
                 "<link rel=alternate type=application/rss+xml href=/stall>"
                 "<link rel=alternate type=application/rss+xml href=/rss>",
                 "text/html");
    server.ServeNothing("/stall");
    server.Serve("/rss", 200, kRss);
    std::atomic<bool> abort{false};
    // Plays the user: it polls in 5 ms steps, while Pause returns true, until /stall has been
    // requested, then raises the flag that DiscoverFeeds watches through options.Abort.
    std::thread user([&] {
        while (server.RequestCount("/stall") == 0 && server.Pause(std::chrono::milliseconds(5))) {
        }
        abort = true;
    });
    DiscoveryOptions options;
    // Twenty seconds is far beyond the wait for the abort, so only the abort can end the stalled
    // read. /stall comes first on the page, so /rss is never reached.
    options.TimeOutSeconds = 20;
    options.Abort = &abort;
    const DiscoveryResult result = DiscoverFeeds(server.Url("/"), options);
    user.join();
    // Without the abort both announced feeds would be offered once the time is up.
    EXPECT_TRUE(result.Feeds.empty());
    EXPECT_EQ(server.RequestCount("/rss"), 0);
}

TEST_F(FeedDiscoveryTest, AnAddressWithoutSchemeIsTriedSecureFirstThenPlain) {
    server.Serve("/rss", 200, kRss);
    DiscoveryOptions options;
    options.TimeOutSeconds = 5;
    std::vector<std::string> read;
    options.OnStep = [&read](DiscoveryStep step, const std::string& address) {
        // Each address tried reports one ReadingAddress step.
        EXPECT_EQ(step, DiscoveryStep::ReadingAddress);
        read.push_back(address);
    };
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const DiscoveryResult result = DiscoverFeeds(host + "/rss", options);
    // The test server speaks plain HTTP, so the https attempt fails and the http one succeeds.
    // Address gives the form that worked.
    EXPECT_EQ(read, (std::vector<std::string>{"https://" + host + "/rss", server.Url("/rss")}));
    EXPECT_EQ(result.Address, server.Url("/rss"));
    EXPECT_EQ(result.Feeds, (std::vector<DiscoveredFeed>{{server.Url("/rss"), "Tagesblog"}}));
}

TEST_F(FeedDiscoveryTest, TellsEachStepOfAPageSearch) {
    server.Serve("/links", 200, "<link rel=alternate type=application/rss+xml href=/rss>",
                 "text/html");
    server.Serve("/plain", 200, "<html><body>Hallo</body></html>", "text/html");
    server.Serve("/rss", 200, kRss);
    std::vector<DiscoveryStep> steps;
    DiscoveryOptions options;
    options.TimeOutSeconds = 5;
    options.OnStep = [&steps](DiscoveryStep step, const std::string&) { steps.push_back(step); };
    DiscoverFeeds(server.Url("/links"), options);
    DiscoverFeeds(server.Url("/plain"), options);
    using S = DiscoveryStep;
    // Steps come once per phase, not once per candidate: the /plain search tries several usual
    // paths yet reports TryingUsualPlaces only once.
    EXPECT_EQ(steps, (std::vector<S>{S::ReadingAddress, S::ReadingAnnouncedFeeds, S::ReadingAddress,
                                     S::TryingUsualPlaces}));
}

// Why nothing is offered, in words; %1 stands for the server's host and port.
TEST_F(FeedDiscoveryTest, SaysWhyNothingIsOffered) {
    server.Serve("/plain", 200, "<html><body>Hallo</body></html>", "text/html");
    server.Serve("/forbidden", 403, "");
    server.Serve("/gone", 410, "");
    server.Redirect("/loop", "/loop");
    server.Serve("/rss", 200, kRss);
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    // Each address fails in its own way: a page with no feed, two refusing statuses, a redirect to
    // itself, a port that refuses connections, and TLS against a plain server. The last case
    // succeeds and gives empty text.
    const struct {
        std::string url;
        std::string reason;
    } cases[] = {
        {server.Url("/plain"), "Unter dieser Adresse steht kein Feed, und die Seite nennt keinen."},
        {server.Url("/forbidden"), "Der Server lehnt die Anfrage mit dem Fehler 403 ab."},
        {server.Url("/gone"), "Diese Adresse gibt es auf dem Server nicht (Fehler 410)."},
        {server.Url("/loop"), "Der Server leitet die Anfrage endlos weiter."},
        {"http://127.0.0.1:9/feed", "Der Server 127.0.0.1:9 nimmt keine Verbindung an."},
        {"https://" + host + "/rss",
         "Mit dem Server " + host + " kam keine sichere Verbindung zustande."},
        {server.Url("/rss"), ""},
    };
    DiscoveryOptions options;
    options.TimeOutSeconds = 5;
    for (const auto& c : cases) {
        EXPECT_EQ(DiscoveryProblemText(DiscoverFeeds(c.url, options)), c.reason) << c.url;
    }
}

// A feed typed as its address is read the way an update reads it; none of its faults sends
// the search to another feed of the same site.
struct TypedFeedCase {
    const char* Fixture;  // under tests/data/discovery/
    // Sent as the response's Content-Type, so a case can show whether a charset in the header
    // changes the title.
    const char* ContentType;
    const char* Title;
};

// Names the parameter in gtest output, since the file alone does not tell apart the two cases that
// share one fixture.
void PrintTo(const TypedFeedCase& feedCase, std::ostream* out) {
    *out << feedCase.Fixture << " as " << feedCase.ContentType;
}

class TypedFeedAddressTest : public testing::TestWithParam<TypedFeedCase> {};

TEST_P(TypedFeedAddressTest, IsTakenAsItIsWithTheTitleAnUpdateWouldRead) {
    HttpTestServer server;
    server.Serve("/typed", 200,
                 test::ReadTextFile(test::DataFile(std::string("discovery/") + GetParam().Fixture)),
                 GetParam().ContentType);
    // The usual paths all serve a valid Atom feed, so any fallback to them would change the result
    // and raise the request count.
    for (const char* other : {"/feed", "/rss.xml", "/atom.xml"}) {
        server.Serve(other, 200, kAtom);
    }
    DiscoveryOptions options;
    options.TimeOutSeconds = 5;
    const DiscoveryResult result = DiscoverFeeds(server.Url("/typed"), options);
    EXPECT_TRUE(result.AddressIsFeed);
    EXPECT_FALSE(result.Guessed);
    EXPECT_EQ(result.Feeds,
              (std::vector<DiscoveredFeed>{{server.Url("/typed"), GetParam().Title}}));
    EXPECT_EQ(server.RequestCount("/feed") + server.RequestCount("/rss.xml") +
                  server.RequestCount("/atom.xml"),
              0);
}

// Each fixture has a fault the feed reading gets past: text before the XML declaration, a byte
// order mark, HTML entities in the title, or Latin-1 bytes with no declared encoding, with or
// without a charset in the header.
INSTANTIATE_TEST_SUITE_P(
    Faults, TypedFeedAddressTest,
    testing::Values(
        TypedFeedCase{"blank_line_before_declaration.xml", "application/rss+xml",
                      "Leerzeile vorweg"},
        TypedFeedCase{"bom_and_blank_line_before_atom.xml", "application/atom+xml",
                      "Nach BOM und Zeile"},
        TypedFeedCase{"html_entities_in_title.xml", "text/xml", "Kultur\u00a0&\u00a0Caf\u00e9"},
        TypedFeedCase{"undeclared_latin1_title.xml", "text/xml", "Gr\u00fc\u00dfe aus K\u00f6ln"},
        TypedFeedCase{"undeclared_latin1_title.xml", "text/xml; charset=ISO-8859-1",
                      "Gr\u00fc\u00dfe aus K\u00f6ln"},
        // Broken before its first item is whole, but a feed: its title is read up to the
        // fault, and the next update may read it.
        TypedFeedCase{"feed_not_well_formed.xml", "application/rss+xml", "Kaputt"}));

}  // namespace
}  // namespace kestrova
