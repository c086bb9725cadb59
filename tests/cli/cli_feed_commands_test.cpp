// The commands of kestrova-cli that parse, fetch and import, run in-process against servers
// on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/cli_commands.h"
#include "core/fetch/article_merge.h"
#include "core/fetch/feed_date.h"
#include "core/lang/load_text.h"
#include "core/model/article_store.h"
#include "core/model/time_format.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::EnvVar;
using test::HttpTestServer;
using test::ReadTextFile;
using test::TempDir;
using test::WriteTextFile;

// The exit code and the captured standard output and error of one RunCli call.
struct Outcome {
    int Exit;
    std::string Out;
    std::string Err;
};

class CliFeedCommandsTest : public ::testing::Test {
  protected:
    // Each test starts without a language file, so the messages are the built-in texts the
    // expectations spell out.
    void SetUp() override { SetCurrentLanguage(nullptr); }

    // Runs the command in-process. With withDataDirectory, --data-dir is put in front of the
    // arguments, so configuration and article files go to the temporary directory.
    Outcome Run(std::vector<std::string> arguments, bool withDataDirectory = true) {
        if (withDataDirectory) {
            arguments.insert(arguments.begin(), {"--data-dir", data.Path()});
        }
        std::ostringstream out;
        std::ostringstream err;
        const int exit = RunCli(arguments, out, err);
        return {exit, out.str(), err.str()};
    }

    // Writes one group "News" with one feed "Daily" with ID 7, so that feed's articles are stored
    // in NewsDaily.config.
    void WriteConfig(const std::string& feedUrl) {
        WriteTextFile(data.File("Kestrova.config"),
                      "<Kestrova><GroupList><Group1><Name>News</Name><Expanded>true</Expanded>"
                      "<FeedList Link=\"" +
                          feedUrl +
                          "\" Desc=\"Daily\" LastCheck=\"\" Unread=\"0\" ID=\"7\"/></Group1>"
                          "</GroupList></Kestrova>");
    }

    TempDir data;
    TempDir runtime;
    // Members are initialised in declaration order, so runtime already exists when its path is put
    // into XDG_RUNTIME_DIR.
    EnvVar runtimeDir{"XDG_RUNTIME_DIR", runtime.Path()};
    HttpTestServer server;
};

// parse prints one tab-separated line per item: title, date, author, link, channel image and
// description.
TEST_F(CliFeedCommandsTest, ParsePrintsOneEscapedLinePerArticle) {
    WriteTextFile(data.File("feed.xml"),
                  "<rss version='2.0'><channel><image><url>http://x/logo.png</url></image>"
                  "<item><title>A\ttab</title><pubDate>Wed, 15 Jun 2005 14:30:00 GMT</pubDate>"
                  "<author>Ann</author><link>http://x/a</link>"
                  "<description>line1\nline2 back\\slash\r</description></item>"
                  "<item><title>B</title><pubDate>2005</pubDate></item></channel></rss>");
    // Run without a data directory, since parse only reads the given file.
    const Outcome outcome = Run({"parse", data.File("feed.xml")}, false);
    EXPECT_EQ(outcome.Exit, 0);
    std::istringstream lines(outcome.Out);
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    // White space in a title is one blank, like any markup it may carry.
    EXPECT_EQ(first, "A tab\t" + FormatLocalTime(1118845800, kSecondStampFormat) +
                         "\tAnn\thttp://x/a\thttp://x/logo.png\tline1\\nline2 back\\\\slash");
    // A text that names no date is kept as the feed wrote it.
    EXPECT_EQ(second, "B\t2005\t\t\thttp://x/logo.png\t");
}

// Each bad input gives exit 2, nothing on standard output, and an error that starts with the
// program name, the path and the reason.
TEST_F(CliFeedCommandsTest, ParseRefusesWhatIsNotWellFormedAndSaysWhy) {
    WriteTextFile(data.File("broken.xml"), "<rss>\n<channel>");
    WriteTextFile(data.File("page.xml"), "<html><body/></html>");
    for (const auto& [path, reason] :
         {std::pair<std::string, std::string>{data.File("broken.xml"),
                                              ": not well-formed at line 2: "},
          {data.File("page.xml"), ": not a feed (root element html)\n"},
          {data.File("missing.xml"), ": cannot be read\n"}}) {
        const Outcome outcome = Run({"parse", path}, false);
        EXPECT_EQ(outcome.Exit, 2);
        EXPECT_EQ(outcome.Out, "");
        // rfind with position 0 tests only whether the text starts with the prefix; for the broken
        // file more detail follows the line number.
        EXPECT_EQ(outcome.Err.rfind("kestrova-cli: " + path + reason, 0), 0u) << outcome.Err;
    }
}

// clean-date prints the date in the stored second-stamp form in local time, followed by a newline.
TEST_F(CliFeedCommandsTest, CleanDatePrintsTheStoredForm) {
    EXPECT_EQ(Run({"clean-date", "Wed, 15 Jun 2005 14:30:00 -0500"}, false).Out,
              FormatLocalTime(1118863800, kSecondStampFormat) + "\n");
}

// update reports each feed it loads on standard error and the summary on standard output, then
// writes the new unread count into the configuration.
TEST_F(CliFeedCommandsTest, UpdateFetchesReportsAndSaves) {
    server.Serve("/daily.xml", 200,
                 "<rss version='2.0'><channel><item><title>One</title></item>"
                 "<item><title>Two</title></item></channel></rss>");
    WriteConfig(server.Url("/daily.xml"));

    const Outcome outcome = Run({"update"});
    EXPECT_EQ(outcome.Exit, 0) << outcome.Err;
    EXPECT_EQ(outcome.Err, "Lade Feed: Daily\n");
    EXPECT_EQ(outcome.Out,
              "1 von 1 RSS Feed erfolgreich aktualisiert. Sie haben 2 neue Nachrichten.\n");
    EXPECT_NE(ReadTextFile(data.File("Kestrova.config")).find("Unread=\"2\""), std::string::npos);

    // articles takes a group index and a feed index; the first stored line begins with the first
    // item's title.
    const Outcome articles = Run({"articles", "0", "0"});
    EXPECT_EQ(articles.Exit, 0);
    std::istringstream lines(articles.Out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("One\t", 0), 0u);
    // Read, active and starred.
    EXPECT_EQ(line.substr(line.size() - 17), "\tfalse\ttrue\tfalse");
}

// Two items of a daily feed without guids, the first with the given text and date, and more
// items after them.
std::string DailyFeed(const std::string& ratesText, const std::string& ratesDate,
                      const std::string& moreItems = "") {
    // The items carry no guid, so an update can match them only by the other fields they carry.
    return "<rss version='2.0'><channel><title>Daily</title>"
           "<item><title>Rates held</title><link>http://news.example/rates</link>"
           "<pubDate>" +
           ratesDate + "</pubDate><description>" + ratesText +
           "</description></item>"
           "<item><title>Weather</title><link>http://news.example/weather</link>"
           "<description>Sunny</description></item>" +
           moreItems + "</channel></rss>";
}

// The first update stores two articles, one is marked read, and a second update brings an edited
// item and a new one. Only the new one counts, which gives the singular message.
TEST_F(CliFeedCommandsTest, AnArticleTheFeedEditedIsUpdatedInPlaceAndNotCountedAsNew) {
    server.Serve("/daily.xml", 200,
                 DailyFeed("The bank held its rates.", "Mon, 14 Dec 2026 09:00:00 GMT"));
    WriteConfig(server.Url("/daily.xml"));
    const Outcome first = Run({"update"});
    ASSERT_EQ(first.Out,
              "1 von 1 RSS Feed erfolgreich aktualisiert. Sie haben 2 neue Nachrichten.\n")
        << first.Err;

    // The user reads the article; the list on screen writes its read mark back.
    const std::string store = data.File("NewsDaily.config");
    ArticleList shown;
    // Read in Display mode, as the list on screen reads the file.
    LoadArticles(store, ArticleFileMode::Display, shown);
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(shown[0].Title, "Rates held");
    shown[0].Readed = true;
    ASSERT_TRUE(SaveDisplayedArticles(store, shown));

    // The publisher corrects its text and date and adds an article.
    server.Serve(
        "/daily.xml", 200,
        DailyFeed("The bank held its rates at four percent.", "Mon, 14 Dec 2026 10:30:00 GMT",
                  "<item><title>Markets</title><link>http://news.example/markets</"
                  "link><description>Shares rose.</description></item>"));
    const Outcome second = Run({"update"});
    EXPECT_EQ(second.Exit, 0) << second.Err;
    EXPECT_EQ(second.Out,
              "1 von 1 RSS Feed erfolgreich aktualisiert. Sie haben 1 neue Nachricht.\n");
    // The feed's count is its file's: the new article and the one never read.
    EXPECT_NE(ReadTextFile(data.File("Kestrova.config")).find("Unread=\"2\""), std::string::npos);

    ArticleList onDisk;
    // Read back in Update mode, as the merge reads the file.
    LoadArticles(store, ArticleFileMode::Update, onDisk);
    ASSERT_EQ(onDisk.size(), 3u);
    // The new article comes first. The edited one keeps its read mark but takes the new text and
    // date.
    EXPECT_EQ(onDisk[0].Title, "Markets");
    EXPECT_FALSE(onDisk[0].Readed);
    EXPECT_EQ(onDisk[1].Title, "Rates held");
    EXPECT_EQ(onDisk[1].Description, "The bank held its rates at four percent.");
    EXPECT_EQ(onDisk[1].Date, NormalizeFeedDate("Mon, 14 Dec 2026 10:30:00 GMT"));
    EXPECT_TRUE(onDisk[1].Readed);
    EXPECT_EQ(onDisk[2].Title, "Weather");
    EXPECT_FALSE(onDisk[2].Readed);
}

// add finds the JSON feed through the page's alternate link and names it after the feed's title.
// Two updates then store the two episodes once.
TEST_F(CliFeedCommandsTest, AJsonFeedFoundOnItsPageIsStoredAndItsNumericIdsKeepItOnce) {
    server.Serve("/show/", 200,
                 "<html><head><link rel='alternate' type='application/feed+json' "
                 "href='feed.json'></head></html>",
                 "text/html");
    server.Serve("/show/feed.json", 200,
                 ReadTextFile(test::DataFile("feeds/json/version_1_1_podcast.json")),
                 "application/feed+json");

    const Outcome added = Run({"add", server.Url("/show/")});
    ASSERT_EQ(added.Exit, kExitOk) << added.Err;
    EXPECT_EQ(added.Out.rfind("The Tuesday Show\t", 0), 0u) << added.Out;

    const Outcome first = Run({"update"});
    EXPECT_EQ(first.Exit, 0) << first.Err;
    EXPECT_EQ(first.Out,
              "1 von 1 RSS Feed erfolgreich aktualisiert. Sie haben 2 neue Nachrichten.\n");
    const Outcome stored = Run({"articles", "0", "0"});
    ASSERT_EQ(stored.Exit, 0) << stored.Err;
    std::istringstream lines(stored.Out);
    std::vector<std::string> titles;
    for (std::string line; std::getline(lines, line);) {
        titles.push_back(line.substr(0, line.find('\t')));
        // Each article's link lies under the episodes path of the feed.
        EXPECT_NE(line.find("\thttps://pod.example.org/episodes/"), std::string::npos) << line;
        // Unread, active, not starred: the last three columns.
        EXPECT_EQ(line.substr(line.size() - 17), "\tfalse\ttrue\tfalse");
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Episode 1001", "Episode 1002"}));

    // The items' ids are numbers: the next update finds both again by them.
    const Outcome second = Run({"update"});
    EXPECT_EQ(second.Exit, 0) << second.Err;
    EXPECT_EQ(second.Out,
              "1 von 1 RSS Feed erfolgreich aktualisiert. Sie haben 0 neue Nachrichten.\n");
    EXPECT_EQ(Run({"articles", "0", "0"}).Out, stored.Out);
}

// Valid group and concurrency options fetch the feed. Every malformed or out-of-range option is
// refused with kExitUsage before any request.
TEST_F(CliFeedCommandsTest, UpdateOfOneGroupAndBadIndices) {
    server.Serve("/daily.xml", 200, "<rss version='2.0'><channel/></rss>");
    WriteConfig(server.Url("/daily.xml"));
    EXPECT_EQ(Run({"update", "--group", "0"}).Exit, 0);
    // Exactly one request after the first valid run.
    EXPECT_EQ(server.RequestCount("/daily.xml"), 1);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"update", "--group", "1"},
          {"update", "--group", "-1"},
          {"update", "--group", "x"},
          {"update", "--grp", "0"},
          {"update", "--concurrency", "0"},
          {"update", "--concurrency"},
          {"update", "--group", "0", "--concurrency", "x"}}) {
        // The request count checked later proves that none of these runs fetched anything.
        EXPECT_EQ(Run(arguments).Exit, kExitUsage) << arguments[1];
    }
    EXPECT_EQ(Run({"update", "--concurrency", "3", "--group", "0"}).Exit, 0);
    // Only the second valid run added a request.
    EXPECT_EQ(server.RequestCount("/daily.xml"), 2);
    // An index that does not exist or is not a number is a failure rather than a usage error.
    EXPECT_EQ(Run({"articles", "0", "5"}).Exit, kExitFailure);
    EXPECT_EQ(Run({"articles", "zero", "0"}).Exit, kExitFailure);
}

// Of five feeds only Daily succeeds; each of the other four fails in its own way and is named on
// standard error with its reason.
TEST_F(CliFeedCommandsTest, UpdatePrintsEachFailingFeedWithItsReason) {
    server.Serve("/gone.xml", 404, "<html/>");
    server.Serve("/broken.xml", 200, "<rss><channel>");
    server.Serve("/daily.xml", 200, "<rss version='2.0'><channel/></rss>");
    // The redirect points at its own path, so following it never ends.
    server.Redirect("/loop.xml", "/loop.xml");
    server.Handle("/huge.xml", [](const httplib::Request&, httplib::Response& response) {
        // A header value of 1u << 20 = 1048576 bytes.
        response.set_header("X-Padding", std::string(1u << 20, 'a'));
        response.set_content("<rss version='2.0'><channel/></rss>", "application/xml");
    });
    WriteTextFile(data.File("Kestrova.config"),
                  "<Kestrova><GroupList><Group1><Name>News</Name><Expanded>true</Expanded>"
                  "<FeedList Link=\"" +
                      server.Url("/gone.xml") +
                      "\" Desc=\"Gone\" LastCheck=\"\" Unread=\"0\" ID=\"7\"/>"
                      "<FeedList Link=\"" +
                      server.Url("/broken.xml") +
                      "\" Desc=\"Broken\" LastCheck=\"\" Unread=\"0\" ID=\"8\"/>"
                      "<FeedList Link=\"" +
                      server.Url("/daily.xml") +
                      "\" Desc=\"Daily\" LastCheck=\"\" Unread=\"0\" ID=\"9\"/>"
                      "<FeedList Link=\"" +
                      server.Url("/loop.xml") +
                      "\" Desc=\"Loop\" LastCheck=\"\" Unread=\"0\" ID=\"10\"/>"
                      "<FeedList Link=\"" +
                      server.Url("/huge.xml") +
                      "\" Desc=\"Huge\" LastCheck=\"\" Unread=\"0\" ID=\"11\"/>"
                      "</Group1></GroupList></Kestrova>");
    const Outcome outcome = Run({"update"});
    // What servers do wrong is reported; the run itself did its part.
    EXPECT_EQ(outcome.Exit, 0);
    EXPECT_NE(outcome.Err.find("kestrova-cli: Loop: Weiterleitungsschleife\n"), std::string::npos)
        << outcome.Err;
    EXPECT_NE(outcome.Err.find("kestrova-cli: Huge: Antwortkopf zu gro\u00df\n"), std::string::npos)
        << outcome.Err;
    EXPECT_NE(outcome.Err.find("kestrova-cli: Gone: HTTP-Status 404\n"), std::string::npos)
        << outcome.Err;
    // The reason in the program's words, the parser's own on a details line under it.
    EXPECT_NE(outcome.Err.find("kestrova-cli: Broken: Nicht wohlgeformt in Zeile 1\n"
                               "kestrova-cli: Broken: Details: "),
              std::string::npos)
        << outcome.Err;
    // A feed that succeeded gets no error line.
    EXPECT_EQ(outcome.Err.find("kestrova-cli: Daily"), std::string::npos);
    // The summary counts one success out of five and uses the plural "Feeds".
    EXPECT_EQ(outcome.Out,
              "1 von 5 RSS Feeds erfolgreich aktualisiert. Sie haben 0 neue Nachrichten.\n");
}

// A single new article gives the singular "Nachricht".
TEST_F(CliFeedCommandsTest, UpdateSummaryCountsOneArticleInTheSingular) {
    server.Serve("/daily.xml", 200,
                 "<rss version='2.0'><channel><item><title>One</title></item></channel></rss>");
    WriteConfig(server.Url("/daily.xml"));

    const Outcome outcome = Run({"update"});
    EXPECT_EQ(outcome.Exit, 0) << outcome.Err;
    EXPECT_EQ(outcome.Out,
              "1 von 1 RSS Feed erfolgreich aktualisiert. Sie haben 1 neue Nachricht.\n");
}

// When the articles of a fetched feed cannot be written, the whole update ends with kExitFailure
// and names the feed.
TEST_F(CliFeedCommandsTest, UpdateThatCannotStoreAFeedsArticlesFails) {
    server.Serve("/daily.xml", 200,
                 "<rss version='2.0'><channel><item><title>One</title></item></channel></rss>");
    WriteConfig(server.Url("/daily.xml"));
    // A directory where the feed's article file belongs: nobody can write the file.
    std::filesystem::create_directory(data.File("NewsDaily.config"));
    // The file inside keeps the directory non-empty.
    WriteTextFile(data.File("NewsDaily.config/keep"), "x");
    const Outcome outcome = Run({"update"});
    EXPECT_EQ(outcome.Exit, kExitFailure);
    EXPECT_NE(outcome.Err.find("kestrova-cli: Daily: "), std::string::npos) << outcome.Err;
    EXPECT_NE(outcome.Err.find("could not be stored"), std::string::npos) << outcome.Err;
}

// import-opml creates a group named after the OPML head title and lists its feeds with an unread
// count of 0. Importing the same file again is refused.
TEST_F(CliFeedCommandsTest, ImportOpmlAddsAGroupAndSavesIt) {
    WriteTextFile(
        data.File("list.opml"),
        "<opml version='1.0'><head><title>Imported</title></head><body>"
        "<outline text='A' xmlUrl='http://a/rss'/><outline text='B' xmlUrl='http://b/rss'/>"
        "</body></opml>");
    const Outcome outcome = Run({"import-opml", data.File("list.opml")});
    EXPECT_EQ(outcome.Exit, 0) << outcome.Err;
    // The first output line is the group name, and each feed follows, indented by two blanks.
    EXPECT_EQ(outcome.Out.rfind("Imported\n  A\t0\t", 0), 0u) << outcome.Out;
    EXPECT_NE(ReadTextFile(data.File("Kestrova.config")).find("<Name>Imported</Name>"),
              std::string::npos);

    const Outcome again = Run({"import-opml", data.File("list.opml")});
    EXPECT_EQ(again.Exit, kExitFailure);
    EXPECT_EQ(again.Err, "Fehler beim Importieren der OPML Datei.\n");
}

// A page with several feed links is not added. Its feeds are listed by index, and the run ends
// with a hint at --pick; with --pick the chosen feed is added.
TEST_F(CliFeedCommandsTest, AddOffersTheFeedsOfAWebPageAndTakesThePickedOneWithItsTitle) {
    server.Serve("/blog", 200,
                 "<html><head><link rel='alternate' type='application/rss+xml' href='/rss' "
                 "title='RSS'><link rel='alternate' type='application/atom+xml' href='/atom'>"
                 "</head></html>",
                 "text/html");
    server.Serve("/rss", 200, "<rss><channel><title>Blog (RSS)</title></channel></rss>");
    server.Serve("/atom", 200,
                 "<feed xmlns='http://www.w3.org/2005/Atom'><title>Blog/Atom</title></feed>");

    const Outcome offered = Run({"add", server.Url("/blog")});
    EXPECT_EQ(offered.Exit, kExitFailure);
    // The names are the feeds' own titles, fetched from each feed, not the link's title attribute:
    // "Blog (RSS)", not "RSS".
    EXPECT_EQ(offered.Out, "0\tBlog (RSS)\t" + server.Url("/rss") + "\n1\tBlog/Atom\t" +
                               server.Url("/atom") + "\n");
    EXPECT_NE(offered.Err.find("--pick"), std::string::npos);

    const Outcome added = Run({"add", "--pick", "1", server.Url("/blog")});
    ASSERT_EQ(added.Exit, kExitOk) << added.Err;
    EXPECT_EQ(added.Out.rfind("Blog/Atom\t", 0), 0u) << added.Out;
    const std::string config = ReadTextFile(data.File("Kestrova.config"));
    // A '/' in the title is kept in the stored Desc.
    EXPECT_NE(config.find("Link=\"" + server.Url("/atom") + "\" Desc=\"Blog/Atom\""),
              std::string::npos)
        << config;
}

// Without --name, add names the feed after its title. It refuses an address that is already
// subscribed, a second feed with the same title in the group, and a nameless feed it cannot reach.
TEST_F(CliFeedCommandsTest, AddNamesAFeedAfterItsTitleAndRefusesWhatTheDialogRefuses) {
    server.Serve("/rss", 200, "<rss><channel><title>Nachrichten</title></channel></rss>");
    server.Serve("/other", 200, "<rss><channel><title>Nachrichten</title></channel></rss>");
    const Outcome added = Run({"add", server.Url("/rss")});
    ASSERT_EQ(added.Exit, kExitOk) << added.Err;
    EXPECT_EQ(added.Out.rfind("Nachrichten\t", 0), 0u) << added.Out;

    const Outcome twice = Run({"add", server.Url("/rss")});
    EXPECT_EQ(twice.Exit, kExitFailure);
    // The message names the feed and the group that already hold the address; the group is the
    // default one.
    EXPECT_EQ(twice.Err,
              "Diese Adresse ist bereits abonniert: als \xe2\x80\x9eNachrichten\xe2\x80\x9c in "
              "der Gruppe \xe2\x80\x9eMeine Feeds\xe2\x80\x9c.\n");
    const Outcome sameName = Run({"add", server.Url("/other")});
    EXPECT_EQ(sameName.Exit, kExitFailure);
    EXPECT_EQ(sameName.Err, "Ein RSS Feed mit diesem Namen existiert bereits in dieser Gruppe.\n");

    // Nothing to be found and no name given: the name is missing.
    const Outcome nameless = Run({"add", "http://127.0.0.1:9/feed"});
    EXPECT_EQ(nameless.Exit, kExitFailure);
    EXPECT_EQ(nameless.Err, "Bitte geben Sie einen Anzeigenamen für diesen RSS Feed an.\n");
    // With a name, an address that cannot be reached now is still taken.
    const Outcome named = Run({"add", "--name", "Später", "http://127.0.0.1:9/feed"});
    EXPECT_EQ(named.Exit, kExitOk) << named.Err;
    // Group 7 does not exist, so even a named feed is refused.
    EXPECT_EQ(Run({"add", "--group", "7", "--name", "X", "http://127.0.0.1:9/x"}).Exit,
              kExitFailure);
}

// An address typed without a scheme is tried with https first and then http. The feed is stored
// under the address that worked.
TEST_F(CliFeedCommandsTest, AddReadsAnAddressWithoutSchemeAsHttpsThenHttp) {
    server.Serve("/rss", 200, "<rss><channel><title>Ohne Schema</title></channel></rss>");
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const Outcome added = Run({"add", host + "/rss"});
    ASSERT_EQ(added.Exit, kExitOk) << added.Err;
    EXPECT_EQ(added.Out.rfind("Ohne Schema\t", 0), 0u) << added.Out;
    const std::string end = "\t" + server.Url("/rss") + "\n";
    // The output line ends with the stored address; min keeps substr in range when the output is
    // shorter than expected.
    EXPECT_EQ(added.Out.substr(added.Out.size() - std::min(end.size(), added.Out.size())), end);
    // Typed once more, with its scheme this time: the same feed.
    EXPECT_EQ(Run({"add", server.Url("/rss")}).Exit, kExitFailure);
}

// A file with a blank line before its XML declaration is still taken as a feed, and no guessed
// paths of the site are asked for.
TEST_F(CliFeedCommandsTest, AddTakesATypedFeedAsAnUpdateReadsItAndNoOtherFeedOfTheSite) {
    server.Serve("/typed", 200,
                 ReadTextFile(test::DataFile("discovery/blank_line_before_declaration.xml")));
    for (const char* other : {"/feed", "/rss.xml", "/atom.xml"}) {
        server.Serve(other, 200, "<rss><channel><title>Andere</title></channel></rss>");
    }
    const Outcome added = Run({"add", server.Url("/typed")});
    ASSERT_EQ(added.Exit, kExitOk) << added.Err;
    EXPECT_EQ(added.Out.rfind("Leerzeile vorweg\t", 0), 0u) << added.Out;
    const std::string end = "\t" + server.Url("/typed") + "\n";
    EXPECT_EQ(added.Out.substr(added.Out.size() - std::min(end.size(), added.Out.size())), end);
    EXPECT_NE(ReadTextFile(data.File("Kestrova.config"))
                  .find("Link=\"" + server.Url("/typed") + "\" Desc=\"Leerzeile vorweg\""),
              std::string::npos);
    // None of the usual feed paths of the site was requested.
    EXPECT_EQ(server.RequestCount("/feed") + server.RequestCount("/rss.xml") +
                  server.RequestCount("/atom.xml"),
              0);
}

// For a page without feed links, the site's usual feed paths are tried and offered. Nothing is
// stored until one is picked.
TEST_F(CliFeedCommandsTest, AddOfAPageWithoutFeedsListsTheSitesOtherFeedsAndAddsOnlyAPick) {
    server.Serve("/page", 200, "<html><head><title>Seite</title></head></html>", "text/html");
    server.Serve("/rss.xml", 200, "<rss><channel><title>Andere</title></channel></rss>");
    const Outcome offered = Run({"add", server.Url("/page")});
    EXPECT_EQ(offered.Exit, kExitFailure);
    EXPECT_EQ(offered.Out, "0\tAndere\t" + server.Url("/rss.xml") + "\n");
    EXPECT_NE(offered.Err.find("is not a feed"), std::string::npos) << offered.Err;
    // The offer alone does not write the feed into the configuration.
    EXPECT_EQ(ReadTextFile(data.File("Kestrova.config")).find("Andere"), std::string::npos);

    const Outcome picked = Run({"add", "--pick", "0", server.Url("/page")});
    ASSERT_EQ(picked.Exit, kExitOk) << picked.Err;
    EXPECT_EQ(picked.Out.rfind("Andere\t", 0), 0u) << picked.Out;
    EXPECT_NE(ReadTextFile(data.File("Kestrova.config")).find(server.Url("/rss.xml")),
              std::string::npos);
}

// When the configuration cannot be written, add fails, prints no "added" line and names the path
// it could not write.
TEST_F(CliFeedCommandsTest, AddThatCannotSaveSaysSoAndPrintsNoAddedLine) {
    std::filesystem::create_directory(data.File("Kestrova.config"));
    WriteTextFile(data.File("Kestrova.config/keep"), "x");
    const Outcome outcome = Run({"add", "--name", "Später", "http://127.0.0.1:9/feed"});
    EXPECT_EQ(outcome.Exit, kExitFailure);
    EXPECT_EQ(outcome.Out, "");
    EXPECT_NE(outcome.Err.find("cannot write " + data.File("Kestrova.config")), std::string::npos)
        << outcome.Err;
}

TEST_F(CliFeedCommandsTest, ControlCharactersOfTitlesNeverReachTheTerminal) {
    // The page's own titles for two feeds that cannot be read now: an escape sequence that
    // would set the terminal's title, a line break, and the one-byte form of the CSI.
    server.Serve("/page", 200,
                 "<html><head><link rel=alternate type=application/rss+xml href=/a "
                 "title='B\x1b]0;owned\x07\nZeile'><link rel=alternate "
                 "type=application/rss+xml href=/b title='Rot\xc2\x9b"
                 "31m'></head></html>",
                 "text/html");
    const Outcome offered = Run({"add", server.Url("/page")});
    EXPECT_EQ(offered.Exit, kExitFailure);
    // Control characters in offered titles are printed as visible escapes, so the line stays on
    // one line.
    EXPECT_EQ(offered.Out, "0\tB\\x1B]0;owned\\x07\\nZeile\t" + server.Url("/a") +
                               "\n1\tRot\\u009B31m\t" + server.Url("/b") + "\n");
    // A name taken in is cleaned where it enters.
    const Outcome added = Run({"add", "--pick", "1", server.Url("/page")});
    ASSERT_EQ(added.Exit, kExitOk) << added.Err;
    // The stored name loses the control character entirely instead of keeping its escape.
    EXPECT_EQ(added.Out.rfind("Rot31m\t", 0), 0u) << added.Out;

    // A configuration written before names were cleaned still holds them raw.
    WriteTextFile(data.File("Kestrova.config"),
                  "<Kestrova><GroupList><Group1><Name>News\xc2\x9b"
                  "2J</Name><Expanded>true</Expanded>"
                  "<FeedList Link=\"http://127.0.0.1:9/x\" Desc=\"Rot\xc2\x9b"
                  "31m\" LastCheck=\"\" Unread=\"0\" ID=\"7\"/></Group1></GroupList></Kestrova>");
    // list escapes names read from an older file in the same way as offered titles.
    const Outcome listed = Run({"list"});
    EXPECT_EQ(listed.Exit, kExitOk);
    EXPECT_NE(listed.Out.find("News\\u009B2J"), std::string::npos) << listed.Out;
    EXPECT_NE(listed.Out.find("  Rot\\u009B31m\t0\t"), std::string::npos) << listed.Out;
    // The raw byte itself never appears in the output.
    EXPECT_EQ(listed.Out.find('\x9b'), std::string::npos);
}

// check-update fetches the version file from the address in KESTROVA_MAKER_URL and prints the
// version it finds for the program. An unreachable address gives kExitFailure with a one-line
// message.
TEST_F(CliFeedCommandsTest, CheckUpdatePrintsTheRemoteVersionOrThatTheCheckFailed) {
    server.Serve("/dwnld/version.xml", 200,
                 "<Torvanel><Products Kestrova=\"0.9.8.1076\"/></Torvanel>");
    {
        // The inner scope holds this setting only for the first run; the unreachable address is
        // set after it.
        EnvVar maker("KESTROVA_MAKER_URL", server.Url(""));
        const Outcome outcome = Run({"check-update"}, false);
        EXPECT_EQ(outcome.Exit, 0);
        EXPECT_EQ(outcome.Out, "0.9.8.1076\n");
    }
    EnvVar nowhere("KESTROVA_MAKER_URL", "http://127.0.0.1:9");  // nothing listens there
    const Outcome outcome = Run({"check-update"}, false);
    EXPECT_EQ(outcome.Exit, kExitFailure);
    EXPECT_EQ(outcome.Out, "");
    EXPECT_EQ(outcome.Err, "kestrova-cli: the update check failed\n");
}

}  // namespace
}  // namespace kestrova
