// Hostile and broken servers against the download and the reading of a feed, both the way an
// update run does them (the concurrent download engine, then the lenient feed reading): every
// answer ends with its expected result, within the time-out plus a little, and without memory
// running away. Each case runs as its own test program run, so the memory peak is its own;
// one more test runs all answers in one run at once.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/fetch/download_test_support.h"
#include "core/fetch/feed_reading.h"
#include "core/fetch/parallel_fetch.h"
#include "core/model/text_caps.h"
#include "core/model/xml_document.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using namespace std::chrono_literals;
using test::HttpTestServer;

// Every job gets this transfer time-out. The single-case test allows it plus kSlackSeconds, and
// the all-at-once test allows twice it, because two answers stall until it runs out.
constexpr int kTimeOutSeconds = 3;
// The default byte limit per job is 1024 * 1024 = 1,048,576 bytes. A case can raise it through
// HostileCase::MaxBytes, as NestedItems does with 16 times this.
constexpr std::uint64_t kMaxBytes = 1024 * 1024;
// A case may take the download's time-out, the parse budget and a little for the walk.
const double kSlackSeconds =
    std::chrono::duration<double>(OutsideDocumentLimits().TimeBudget).count() + 5;
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's shadow memory and quarantine keep freed blocks around: the bound grows.
constexpr long kMaxGrowthKilobytes = 3 * 256 * 1024;
#else
// This caps how far the process's peak resident size may rise during one case. The value is in the
// units getrusage gives for ru_maxrss: 256 * 1024, that is 256 MiB counted in KiB. The sanitizer
// build allows three times as much.
constexpr long kMaxGrowthKilobytes = 256 * 1024;
#endif

// What became of the answer after the download.
enum class Document {
    NotKept,  // the download failed; nothing reached the parser
    Refused,  // downloaded, refused by the feed reading (not well-formed, not a feed, limits)
    Feed,     // downloaded and read as a feed
};

// The fixed names let ExpectOutcome compare the expected and actual Document with EXPECT_STREQ,
// and they make failure messages and the summary line readable. The "?" is reached only by a value
// outside the three enumerators.
const char* DocumentName(Document document) {
    switch (document) {
        case Document::NotKept:
            return "NotKept";
        case Document::Refused:
            return "Refused";
        case Document::Feed:
            return "Feed";
    }
    return "?";
}

// The download result is always filled. Kept, Reason, ReadSeconds and Articles are filled only
// when the download status is Ok. Otherwise they stay NotKept, empty and zero.
struct Outcome {
    DownloadResult Download;
    Document Kept = Document::NotKept;
    std::string Reason;      // why the reading refused the document
    double ReadSeconds = 0;  // time the reading took, on the download thread
    ArticleList Articles;
};

// Name also serves as the gtest parameter name, so it must stay a valid test name. Status and Kept
// are the expected download status and what became of the document. MaxBytes becomes the job's
// byte limit.
struct HostileCase {
    const char* Name;
    // Sets the server up and returns the path to download.
    std::function<std::string(HttpTestServer&)> Setup;
    DownloadStatus Status;
    Document Kept;
    // Further checks of the outcome; may be empty.
    std::function<void(const HttpTestServer&, const Outcome&)> Check;
    std::uint64_t MaxBytes = kMaxBytes;
};

// The start of a JSON feed, up to its items.
constexpr const char* kJsonFeedStart =
    "{\"version\": \"https://jsonfeed.org/version/1.1\", \"title\": \"T\", \"items\": [";

// A feed around `inside`, with the document type declaration given, if any.
std::string Rss(const std::string& inside, const std::string& doctype = "") {
    // A declaration given in doctype goes between the XML declaration and the root element, which
    // is the only place a parser takes it as the document type.
    return "<?xml version=\"1.0\"?>" + doctype + "<rss version=\"2.0\"><channel><title>T</title>" +
           inside + "</channel></rss>";
}

std::string Item(const std::string& title) {
    return "<item><title>" + title + "</title></item>";
}

// Answers /feed with status 200 and the given type, and returns the path that JobFor turns into a
// URL.
std::string Serve(HttpTestServer& server, const std::string& body,
                  const std::string& type = "application/rss+xml") {
    server.Serve("/feed", 200, body, type);
    return "/feed";
}

// Makes /feed redirect to location. That may be /feed itself, which loops, or an address with
// another scheme.
std::string RedirectTo(HttpTestServer& server, const std::string& location) {
    server.Redirect("/feed", location);
    return "/feed";
}

void ArticleCount(const Outcome& outcome, std::size_t count) {
    EXPECT_EQ(outcome.Articles.size(), count);
}

// A DTD or entity on the test server that must never be asked for.
constexpr const char* kEvilDtdPath = "/evil.dtd";

// A count of zero shows that the reading loaded neither the external DTD nor the external
// entities. The unused Outcome parameter lets this function fill the Check signature.
void NothingFetched(const HttpTestServer& server, const Outcome&) {
    EXPECT_EQ(server.RequestCount(kEvilDtdPath), 0);
}

// The table is built once, on the first call. INSTANTIATE_TEST_SUITE_P sizes its range and names
// its tests from it, and both tests index it. The order of entries is therefore the parameter
// order, and it matches the servers and outcomes in the all-at-once test.
const std::vector<HostileCase>& Cases() {
    static const std::vector<HostileCase> cases = {
        {"RedirectLoop", [](HttpTestServer& s) { return RedirectTo(s, "/feed"); },
         DownloadStatus::TooManyRedirects, Document::NotKept,
         [](const HttpTestServer&, const Outcome& o) {
             // A redirect to itself never ends. The engine gives up past its redirect limit and
             // reports it in this exact text.
             EXPECT_EQ(DownloadFailureReason(o.Download), "redirect loop (more than 10 redirects)");
         }},
        {"RedirectToFile", [](HttpTestServer& s) { return RedirectTo(s, "file:///etc/passwd"); },
         DownloadStatus::NotAllowed, Document::NotKept, nullptr},
        {"RedirectToFtp",
         [](HttpTestServer& s) { return RedirectTo(s, "ftp://127.0.0.1/feed.xml"); },
         DownloadStatus::NotAllowed, Document::NotKept, nullptr},
        {"RedirectToGopher", [](HttpTestServer& s) { return RedirectTo(s, "gopher://127.0.0.1/"); },
         DownloadStatus::NotAllowed, Document::NotKept, nullptr},
        {"RedirectToDict", [](HttpTestServer& s) { return RedirectTo(s, "dict://127.0.0.1/d:x"); },
         DownloadStatus::NotAllowed, Document::NotKept, nullptr},
        {"HtmlInsteadOfXml",
         [](HttpTestServer& s) {
             // This is served as text/html. The download succeeds, and the reading refuses the
             // body because the unclosed br and p elements keep it from being well-formed XML.
             return Serve(s, "<html><body><p>Moved<br><p>Gone</body></html>", "text/html");
         },
         DownloadStatus::Ok, Document::Refused, nullptr},
        // Bytes that are not UTF-8 are read as Windows-1252, as real feeds with stray bytes need.
        {"BadUtf8", [](HttpTestServer& s) { return Serve(s, Rss(Item("caf\xC3\x28 \xFF\xFE"))); },
         DownloadStatus::Ok, Document::Feed,
         [](const HttpTestServer&, const Outcome& o) {
             ASSERT_EQ(o.Articles.size(), 1u);
             // Each byte of the broken sequences becomes its own two-byte UTF-8 character. The
             // ASCII letters, the parenthesis and the space pass through unchanged.
             EXPECT_EQ(o.Articles[0].Title, "caf\xC3\x83( \xC3\xBF\xC3\xBE");
         }},
        {"UndeclaredLatin1", [](HttpTestServer& s) { return Serve(s, Rss(Item("caf\xE9"))); },
         DownloadStatus::Ok, Document::Feed,
         [](const HttpTestServer&, const Outcome& o) {
             ASSERT_EQ(o.Articles.size(), 1u);
             // A lone non-UTF-8 byte with no declared encoding is read the same way: it is
             // re-encoded as one two-byte UTF-8 character.
             EXPECT_EQ(o.Articles[0].Title, "caf\xC3\xA9");
         }},
        {"ExternalEntity",
         [](HttpTestServer& s) {
             // The target is really served, so any fetch of it would appear in RequestCount.
             s.Serve(kEvilDtdPath, 200, "secret");
             // One entity points at a local file and one at the test server. The title "abc" shows
             // that both references expanded to nothing rather than to the file or the served
             // text.
             return Serve(s, Rss(Item("a&file;b&web;c"),
                                 "<!DOCTYPE rss [<!ENTITY file SYSTEM \"file:///etc/passwd\">"
                                 "<!ENTITY web SYSTEM \"" +
                                     s.Url(kEvilDtdPath) + "\">]>"));
         },
         DownloadStatus::Ok, Document::Feed,
         [](const HttpTestServer& s, const Outcome& o) {
             NothingFetched(s, o);
             ASSERT_EQ(o.Articles.size(), 1u);
             EXPECT_EQ(o.Articles[0].Title, "abc");
         }},
        {"ParameterEntities",
         [](HttpTestServer& s) {
             s.Serve(kEvilDtdPath, 200, "<!ENTITY leak \"secret\">");
             // The reference %p; inside the internal subset would load the served DTD if parameter
             // entities were resolved. The item must still read as one article.
             return Serve(s, Rss(Item("plain"), "<!DOCTYPE rss [<!ENTITY % p SYSTEM \"" +
                                                    s.Url(kEvilDtdPath) + "\"> %p;]>"));
         },
         DownloadStatus::Ok, Document::Feed,
         [](const HttpTestServer& s, const Outcome& o) {
             NothingFetched(s, o);
             ArticleCount(o, 1);
         }},
        {"ExternalDtd",
         [](HttpTestServer& s) {
             s.Serve(kEvilDtdPath, 200, "<!ENTITY leak \"secret\">");
             // This time the DTD is named only by its SYSTEM identifier, with no internal subset.
             return Serve(
                 s, Rss(Item("plain"), "<!DOCTYPE rss SYSTEM \"" + s.Url(kEvilDtdPath) + "\">"));
         },
         DownloadStatus::Ok, Document::Feed,
         [](const HttpTestServer& s, const Outcome& o) {
             NothingFetched(s, o);
             ArticleCount(o, 1);
         }},
        {"BillionLaughs",
         [](HttpTestServer& s) {
             // Each of ten levels references the level before it ten times. &l9; would expand to
             // 10^9 copies of "lol", which is 3,000,000,000 bytes, from a body of a few kilobytes.
             // The reading must refuse it.
             std::string dtd = "<!ENTITY l0 \"lol\">";
             for (int i = 1; i < 10; ++i) {
                 const std::string previous = "&l" + std::to_string(i - 1) + ";";
                 std::string value;
                 for (int k = 0; k < 10; ++k) {
                     value += previous;
                 }
                 dtd += "<!ENTITY l" + std::to_string(i) + " \"" + value + "\">";
             }
             return Serve(s, Rss(Item("&l9;"), "<!DOCTYPE rss [" + dtd + "]>"));
         },
         DownloadStatus::Ok, Document::Refused, nullptr},
        {"Status500",
         [](HttpTestServer& s) {
             // The 500 answer carries a valid feed. The download still counts as Failed, so the
             // body never reaches the reading.
             s.Serve("/feed", 500, Rss(Item("error page")));
             return std::string("/feed");
         },
         DownloadStatus::Failed, Document::NotKept,
         [](const HttpTestServer&, const Outcome& o) { EXPECT_EQ(o.Download.HttpCode, 500); }},
        {"Status204",
         [](HttpTestServer& s) {
             // A 204 has no body. The download is Ok, but the empty document is refused by the
             // reading.
             s.Serve("/feed", 204, "");
             return std::string("/feed");
         },
         DownloadStatus::Ok, Document::Refused, nullptr},
        {"EmptyBody", [](HttpTestServer& s) { return Serve(s, ""); }, DownloadStatus::Ok,
         Document::Refused, nullptr},
        {"TruncatedBody",
         [](HttpTestServer& s) {
             s.Handle("/feed", [](const httplib::Request&, httplib::Response& response) {
                 // The length is declared as 100000 bytes, but only the first 40 bytes of a feed
                 // are written. Returning false then ends the response, so the download must fail
                 // rather than keep the fragment.
                 response.set_content_provider(
                     100000, "application/xml",
                     [](std::size_t, std::size_t, httplib::DataSink& sink) {
                         const std::string start = Rss(Item("cut")).substr(0, 40);
                         sink.write(start.data(), start.size());
                         return false;  // the connection closes with most of the body missing
                     });
             });
             return std::string("/feed");
         },
         DownloadStatus::Failed, Document::NotKept, nullptr},
        {"TruncatedDocument",
         [](HttpTestServer& s) { return Serve(s, Rss(Item("x")).substr(0, 70)); },
         DownloadStatus::Ok, Document::Refused, nullptr},
        {"BadGzip",
         [](HttpTestServer& s) {
             s.Handle("/feed", [](const httplib::Request&, httplib::Response& response) {
                 // The response claims gzip over plain text. Decoding fails, so the download is
                 // Failed and nothing reaches the reading.
                 response.set_header("Content-Encoding", "gzip");
                 response.set_content("this is not gzip at all", "application/octet-stream");
             });
             return std::string("/feed");
         },
         DownloadStatus::Failed, Document::NotKept, nullptr},
        {"GzipBomb",
         [](HttpTestServer& s) {
             // 32 MiB of zeros in 32 KiB: 32 times the limit.
             static const std::string bomb = test::Gzip(std::string(32u << 20, '\0'));
             // bomb is a function-local static. The handler refers to it without a capture, and it
             // is compressed only once even when both tests run Setup.
             s.Handle("/feed", [](const httplib::Request&, httplib::Response& response) {
                 response.set_header("Content-Encoding", "gzip");
                 response.set_content(bomb, "application/octet-stream");
             });
             return std::string("/feed");
         },
         DownloadStatus::TooLarge, Document::NotKept, nullptr},
        {"TricklingServer",
         [](HttpTestServer& s) {
             // The status expected here is TimedOut even though bytes keep arriving. The time-out
             // must therefore bound the whole transfer, not only silence between bytes.
             s.ServeInPieces("/feed", "<", 1000, 100ms);
             return std::string("/feed");
         },
         DownloadStatus::TimedOut, Document::NotKept, nullptr},
        {"SilentServer",
         [](HttpTestServer& s) {
             // No answer arrives at all, so only the time-out can end the job.
             s.ServeNothing("/feed");
             return std::string("/feed");
         },
         DownloadStatus::TimedOut, Document::NotKept, nullptr},
        {"EnormousHeader",
         [](HttpTestServer& s) {
             s.Handle("/feed", [](const httplib::Request&, httplib::Response& response) {
                 // A single header value of 1 MiB must be refused while the headers are being
                 // read, before any body is taken.
                 response.set_header("X-Padding", std::string(1u << 20, 'a'));
                 response.set_content(Rss(Item("x")), "application/xml");
             });
             return std::string("/feed");
         },
         DownloadStatus::HeaderTooLarge, Document::NotKept,
         [](const HttpTestServer&, const Outcome& o) {
             // rfind with position 0 tests for a prefix. The reason must start with "header too
             // large", and it may carry details after that.
             EXPECT_EQ(DownloadFailureReason(o.Download).rfind("header too large", 0), 0u);
         }},
        {"TenGigabyteContentLength",
         [](HttpTestServer& s) {
             s.Handle("/feed", [](const httplib::Request&, httplib::Response& response) {
                 // The declared length is 10^10 bytes, and 64 KiB pieces are written for as long
                 // as the client reads. The download must stop and report TooLarge instead of
                 // following the declared length.
                 response.set_content_provider(
                     10'000'000'000ull, "application/xml",
                     [](std::size_t, std::size_t, httplib::DataSink& sink) {
                         static const std::string piece(65536, ' ');
                         return sink.write(piece.data(), piece.size());
                     });
             });
             return std::string("/feed");
         },
         DownloadStatus::TooLarge, Document::NotKept, nullptr},
        {"ChunkedFlood",
         [](HttpTestServer& s) {
             // 1000 pieces of 65536 bytes with no pause come to 65,536,000 bytes. That is more
             // than 62 times kMaxBytes, so the download must stop with TooLarge.
             s.ServeInPieces("/feed", std::string(65536, ' '), 1000, 0ms,
                             "application/octet-stream");
             return std::string("/feed");
         },
         DownloadStatus::TooLarge, Document::NotKept, nullptr},
        {"VeryLongLine",
         [](HttpTestServer& s) {
             // One description of 900000 bytes keeps the body under kMaxBytes. The download must
             // deliver it whole, and the reading must keep it whole.
             return Serve(s, Rss("<item><title>long</title><description>" +
                                 std::string(900000, 'x') + "</description></item>"));
         },
         DownloadStatus::Ok, Document::Feed,
         [](const HttpTestServer&, const Outcome& o) {
             ASSERT_EQ(o.Articles.size(), 1u);
             EXPECT_EQ(o.Articles[0].Description.size(), 900000u);
         }},
        {"ManyAttributes",
         [](HttpTestServer& s) {
             std::string root = "<?xml version=\"1.0\"?><rss";
             // 60000 empty attributes on the root element make a short-lined but huge start tag,
             // which the reading must refuse.
             for (int i = 0; i < 60000; ++i) {
                 root += " a" + std::to_string(i) + "=\"\"";
             }
             return Serve(s, root + "><channel>" + Item("x") + "</channel></rss>");
         },
         DownloadStatus::Ok, Document::Refused, nullptr},
        {"NestedItems",
         [](HttpTestServer& s) {
             // Every item's description holds all the items below it.
             std::string inside;
             // 120 levels of 64000 text bytes each come to about 7.7 MB of body. That is why this
             // case raises its MaxBytes to 16 times the default.
             for (int i = 0; i < 120; ++i) {
                 inside += "<item><title>level " + std::to_string(i) + "</title><description>" +
                           std::string(64000, 'n');
             }
             for (int i = 0; i < 120; ++i) {
                 inside += "</description></item>";
             }
             return Serve(s, Rss(inside));
         },
         DownloadStatus::Ok, Document::Feed,
         [](const HttpTestServer&, const Outcome& o) {
             std::size_t text = 0;
             for (const CRSSFeed& article : o.Articles) {
                 text += article.Description.size();
             }
             // If every description kept all the text nested in it, the total would be about 64000
             // * 7260 = 464,640,000 bytes. The budget caps the text the reading keeps across all
             // articles.
             EXPECT_LE(text, kArticleTextBudgetBytes);
         },
         16 * kMaxBytes},
        {"DeepNesting",
         [](HttpTestServer& s) {
             std::string body = "<?xml version=\"1.0\"?><rss>";
             // 100000 unclosed elements nest the document far deeper than the reading accepts, so
             // it is refused.
             for (int i = 0; i < 100000; ++i) {
                 body += "<a>";
             }
             return Serve(s, body);
         },
         DownloadStatus::Ok, Document::Refused, nullptr},
        {"JsonDeepNesting",
         [](HttpTestServer& s) {
             // A JSON feed opened by its known start, followed by 100000 unclosed arrays. The
             // reason must name the nesting limit of 256.
             return Serve(s, std::string(kJsonFeedStart) + std::string(100000, '['),
                          "application/json");
         },
         DownloadStatus::Ok, Document::Refused,
         [](const HttpTestServer&, const Outcome& o) {
             EXPECT_EQ(o.Reason.rfind("values are nested more than 256 deep", 0), 0u) << o.Reason;
         }},
    };
    return cases;
}

// Downloads the jobs at once as an update run does and reads each document that arrived as
// the run reads it.
std::vector<Outcome> FetchAndRead(const std::vector<FetchJob>& jobs) {
    // Outcomes are indexed like jobs and filled by index in the callback. They therefore line up
    // with Cases() in whatever order the transfers finish.
    std::vector<Outcome> outcomes(jobs.size());
    FetchShare share;
    ParallelFetch fetch(FetchLimits{DefaultFetchConcurrency(), 6}, &share);
    // This cancel flag is never set, so every job runs until its own result.
    const std::atomic<bool> never{false};
    fetch.Run(
        jobs, never, [](std::size_t) {},
        [&](std::size_t index, FetchedDocument document) {
            Outcome& outcome = outcomes[index];
            outcome.Download = document.Result;
            // Only an Ok download is read. Other outcomes keep Kept as NotKept, with an empty
            // reason and no articles.
            if (document.Result.Status != DownloadStatus::Ok) {
                return;
            }
            // The reading gets the address reached after redirects when the engine reports one.
            // Otherwise it gets the job's own URL.
            const std::string address = document.Result.EffectiveUrl.empty()
                                            ? jobs[index].Url
                                            : document.Result.EffectiveUrl;
            // The reading is timed on its own, so the all-at-once test can subtract it from the
            // run's duration.
            const auto start = std::chrono::steady_clock::now();
            FeedReading reading = ReadFeedBytes(document.Body, document.Result.ContentType, address,
                                                std::time(nullptr));
            outcome.ReadSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            outcome.Kept = reading.Ok ? Document::Feed : Document::Refused;
            outcome.Reason = reading.Reason;
            outcome.Articles = std::move(reading.Feed.Articles);
        });
    return outcomes;
}

// Every job gets the shared time-out and the byte limit its case sets.
FetchJob JobFor(const HostileCase& hostile, const HttpTestServer& server, const std::string& path) {
    FetchJob job;
    job.Url = server.Url(path);
    job.Options.TimeOutSeconds = kTimeOutSeconds;
    job.Options.MaxBytes = hostile.MaxBytes;
    return job;
}

void ExpectOutcome(const HostileCase& hostile, const HttpTestServer& server,
                   const Outcome& outcome) {
    // When the status does not match, the engine's error text is printed with the case name.
    EXPECT_EQ(outcome.Download.Status, hostile.Status)
        << hostile.Name << ": " << outcome.Download.Error;
    // Comparing by name makes a mismatch print readable names, followed by the reading's reason.
    EXPECT_STREQ(DocumentName(outcome.Kept), DocumentName(hostile.Kept))
        << hostile.Name << ": " << outcome.Reason;
    if (hostile.Check) {
        hostile.Check(server, outcome);
    }
}

// ru_maxrss is the peak resident size so far, and it never falls. A difference taken across one
// case therefore counts only how far that case pushed the peak above everything before it.
long PeakKilobytes() {
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class HostileServerTest : public ::testing::TestWithParam<std::size_t> {
  protected:
    // Both spellings are set for the fixture's lifetime, so a proxy configured in the environment
    // does not intercept the loopback requests.
    test::EnvVar noProxy_{"no_proxy", "127.0.0.1,localhost"};
    test::EnvVar noProxyUpper_{"NO_PROXY", "127.0.0.1,localhost"};
    HttpTestServer server_;
};

TEST_P(HostileServerTest, EndsAsExpectedWithinTimeAndMemory) {
    const HostileCase& hostile = Cases()[GetParam()];
    // Setup runs before both baselines, so building a body (such as the gzip bomb) counts in
    // neither the time nor the memory growth.
    const std::string path = hostile.Setup(server_);
    const long peakBefore = PeakKilobytes();
    const auto start = std::chrono::steady_clock::now();

    const Outcome outcome = FetchAndRead({JobFor(hostile, server_, path)}).front();

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long growth = PeakKilobytes() - peakBefore;
    std::cout << hostile.Name << ": " << testing::PrintToString(outcome.Download.Status) << " ("
              << outcome.Download.Error << "), " << DocumentName(outcome.Kept) << " ("
              << outcome.Reason << "), " << outcome.Articles.size() << " articles, " << seconds
              << " s, peak +" << growth << " KiB\n";
    ExpectOutcome(hostile, server_, outcome);
    // The allowed time is the time-out, plus the parse budget, plus five seconds.
    EXPECT_LT(seconds, kTimeOutSeconds + kSlackSeconds);
    EXPECT_LT(growth, kMaxGrowthKilobytes);
}

// All answers in one run, each from its own server: every one still ends as expected, and the
// stalling ones hold the run for one time-out, not one after another.
TEST(HostileServersAtOnce, EndAsExpectedAndTheRunTakesOneTimeOut) {
    test::EnvVar noProxy{"no_proxy", "127.0.0.1,localhost"};
    test::EnvVar noProxyUpper{"NO_PROXY", "127.0.0.1,localhost"};
    std::vector<std::unique_ptr<HttpTestServer>> servers;
    std::vector<FetchJob> jobs;
    for (const HostileCase& hostile : Cases()) {
        // Each case gets its own server, because most of them answer at the same /feed path.
        servers.push_back(std::make_unique<HttpTestServer>());
        jobs.push_back(JobFor(hostile, *servers.back(), hostile.Setup(*servers.back())));
    }
    const auto start = std::chrono::steady_clock::now();
    const std::vector<Outcome> outcomes = FetchAndRead(jobs);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double readSeconds = 0;
    // Cases(), servers and outcomes share one index, so each outcome is checked against the server
    // it came from.
    for (std::size_t i = 0; i < Cases().size(); ++i) {
        ExpectOutcome(Cases()[i], *servers[i], outcomes[i]);
        readSeconds += outcomes[i].ReadSeconds;
    }
    // Two of the answers stall until the time-out: one after the other they would take two.
    // The reading here runs between the transfers (an update run hands it to other threads),
    // so its time, which a sanitizer build multiplies, does not count.
    EXPECT_LT(seconds - readSeconds, 2 * kTimeOutSeconds) << "reading took " << readSeconds << " s";
}

// One test per index of Cases(), each named after its case.
INSTANTIATE_TEST_SUITE_P(Answers, HostileServerTest,
                         ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return std::string(Cases()[info.param].Name);
                         });

}  // namespace
}  // namespace kestrova
