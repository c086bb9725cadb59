/*
 * Tests the HTTP download functions against a local test server. DownloadToFile and
 * DownloadToString are called with addresses served by HttpTestServer, and each test checks the
 * returned DownloadResult (Status, HttpCode, Error) together with what the server recorded and
 * what ended up in the target file or string. The fixture owns a temporary directory, a server and
 * a target path, and each test registers its paths on the server before downloading. Throughout, a
 * failed download is expected to leave no file and an empty string, even when old content was
 * there beforehand.
 */
#include "core/fetch/http_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/fetch/download_test_support.h"
#include "core/model/file_utils.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

namespace kestrova {

namespace {

using namespace std::chrono_literals;
using test::Gzip;
using test::HttpTestServer;
using test::ReadTextFile;
using test::TempDir;
using test::WriteTextFile;

// A valid RSS body with a non-ASCII title in UTF-8 bytes and a trailing newline; comparing the
// written file with it byte for byte shows the body is stored exactly as sent.
const std::string kFeed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rss version=\"2.0\"><channel><title>T\xC3\xBCr</title>"
    "<item><title>One</title></item></channel></rss>\n";

// Uses the monotonic steady clock, so changes to the system time cannot distort the timeout
// checks; duration<double> keeps fractions, e.g. 1250 ms gives 1.25.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Members are built in declaration order: the proxy variables are set before the server exists,
// and dir_ is built before target_, which is derived from it.
class HttpDownload : public ::testing::Test {
  protected:
    // Every download made through this helper goes to the fixture's server and always writes to
    // the same target_ file; the options default to a plain DownloadOptions.
    DownloadResult Download(const std::string& path, const DownloadOptions& options = {}) {
        return DownloadToFile(server_.Url(path), target_, options);
    }

    // A proxy configured on the machine must not get the requests meant for the test server.
    test::EnvVar noProxy_{"no_proxy", "127.0.0.1,localhost"};
    // The variable is set in both spellings, because either one may be the one consulted.
    test::EnvVar noProxyUpper_{"NO_PROXY", "127.0.0.1,localhost"};
    TempDir dir_;
    HttpTestServer server_;
    // Must stay declared after dir_, because it calls dir_.File; if the members were reordered, it
    // would use a directory that is not yet constructed.
    const std::string target_ = dir_.File("download.xml");
};

TEST_F(HttpDownload, WritesTheWholeBodyIntoTheFile) {
    server_.Serve("/feed.xml", 200, kFeed);
    // If the 105-byte feed were written over the 4000-byte file without truncating it, trailing
    // 'x's would remain and the final equality would fail.
    WriteTextFile(target_, std::string(4000, 'x'));  // longer than the feed: must not survive

    const DownloadResult result = Download("/feed.xml");

    EXPECT_EQ(result.Status, DownloadStatus::Ok) << result.Error;
    EXPECT_EQ(result.HttpCode, 200);
    EXPECT_EQ(result.Error, "");
    EXPECT_EQ(ReadTextFile(target_), kFeed);
    // A single request shows that a successful download is not retried or repeated.
    EXPECT_EQ(server_.RequestCount("/feed.xml"), 1);
}

TEST_F(HttpDownload, StoresBinaryBodiesUnchanged) {
    // The length 11 is passed explicitly because the data starts with a NUL byte; building the
    // string from the literal alone would stop there and give an empty body.
    const std::string body("\0\x01\xff\r\n\x1a rest", 11);
    server_.Serve("/bytes", 200, body, "application/octet-stream");

    ASSERT_EQ(Download("/bytes").Status, DownloadStatus::Ok);
    EXPECT_EQ(ReadTextFile(target_), body);
}

// Only the 2xx codes in the table count as success. Each case first rewrites the target, so the
// FileExists check proves that a failure removes an existing file rather than leaving stale
// content.
TEST_F(HttpDownload, OnlySuccessStatusesCount) {
    struct Case {
        int status;
        DownloadStatus expected;
    };
    const std::vector<Case> cases = {
        {200, DownloadStatus::Ok},
        {203, DownloadStatus::Ok},
        {400, DownloadStatus::Failed},
        {403, DownloadStatus::Failed},
        {404, DownloadStatus::Failed},
        {410, DownloadStatus::Failed},
        {500, DownloadStatus::Failed},
        {503, DownloadStatus::Failed},
        // A redirect without a Location cannot be followed; its body is not the feed.
        {302, DownloadStatus::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Each status gets its own path, so one case's registration never answers another case's
        // request.
        const std::string path = "/status/" + std::to_string(c.status);
        server_.Serve(path, c.status, "<html><body>page for " + path + "</body></html>",
                      "text/html");
        WriteTextFile(target_, "old content");

        const DownloadResult result = Download(path);

        EXPECT_EQ(result.Status, c.expected) << result.Error;
        EXPECT_EQ(result.HttpCode, c.status);
        EXPECT_EQ(FileExists(target_), c.expected == DownloadStatus::Ok);
        // Error is empty exactly when the status is Ok, so every failure carries a message.
        EXPECT_EQ(result.Error.empty(), c.expected == DownloadStatus::Ok) << result.Error;
    }
}

// A lower bound of 1.0 s with a 1 s deadline shows the timeout never fires early. An upper bound
// of 3.0 s against a drip that would last about 5 s shows the deadline limits the whole transfer
// and does not restart with each piece of data.
TEST_F(HttpDownload, TimesOutExactlyWhenTheDeadlinePasses) {
    struct Case {
        std::string name;
        std::string path;
        int timeOutSeconds;
        DownloadStatus expected;
        double minSeconds;
        double maxSeconds;
    };
    server_.ServeNothing("/silent");
    // 50 pieces 100 ms apart: data keeps arriving for about 5 s, long after the deadline.
    server_.ServeInPieces("/endless-drip", "<!-- a little more -->\n", 50, 100ms);
    // 8 pieces 100 ms apart: slow, but complete after about 0.7 s.
    server_.ServeInPieces("/short-drip", "<!-- a little more -->\n", 8, 100ms);
    const std::vector<Case> cases = {
        {"server sends nothing", "/silent", 1, DownloadStatus::TimedOut, 1.0, 5.0},
        {"data keeps coming", "/endless-drip", 1, DownloadStatus::TimedOut, 1.0, 3.0},
        {"slow but in time", "/short-drip", 2, DownloadStatus::Ok, 0.6, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadOptions options;
        options.TimeOutSeconds = c.timeOutSeconds;

        const auto start = std::chrono::steady_clock::now();
        const DownloadResult result = Download(c.path, options);
        const double elapsed = SecondsSince(start);

        EXPECT_EQ(result.Status, c.expected) << result.Error;
        EXPECT_GE(elapsed, c.minSeconds);
        EXPECT_LT(elapsed, c.maxSeconds);
        // One request per case: a timed-out download is not retried.
        EXPECT_EQ(server_.RequestCount(c.path), 1);
        EXPECT_EQ(FileExists(target_), c.expected == DownloadStatus::Ok);
    }
    // Only the last case succeeds, so the file left behind must be its eight pieces joined
    // together; the earlier timed-out cases must leave no file.
    EXPECT_EQ(ReadTextFile(target_), []() {
        std::string whole;
        for (int i = 0; i < 8; ++i) {
            whole += "<!-- a little more -->\n";
        }
        return whole;
    }());
}

// Hop i redirects to hop i+1, and the last hop redirects to "end". Ten hops mean ten redirects and
// then the end page. Eleven hops would need an eleventh redirect, so the download stops with
// TooManyRedirects before "end" is ever requested.
TEST_F(HttpDownload, FollowsUpToTenRedirects) {
    struct Case {
        int hops;
        int status;
        DownloadStatus expected;
    };
    const std::vector<Case> cases = {
        {1, 301, DownloadStatus::Ok},
        {1, 302, DownloadStatus::Ok},
        {1, 303, DownloadStatus::Ok},
        {1, 307, DownloadStatus::Ok},
        {1, 308, DownloadStatus::Ok},
        {10, 302, DownloadStatus::Ok},
        {11, 302, DownloadStatus::TooManyRedirects},
    };
    for (const Case& c : cases) {
        // The hop count and status are built into the path, so each case has its own set of
        // registrations on the shared server.
        const std::string chain =
            "/chain-" + std::to_string(c.hops) + "-" + std::to_string(c.status) + "/";
        SCOPED_TRACE(chain);
        for (int hop = 0; hop < c.hops; ++hop) {
            const std::string next =
                hop + 1 == c.hops ? chain + "end" : chain + std::to_string(hop + 1);
            // Both forms of Location: a whole address and a bare path.
            server_.Redirect(chain + std::to_string(hop), hop % 2 == 0 ? server_.Url(next) : next,
                             c.status);
        }
        server_.Serve(chain + "end", 200, "<end>" + chain + "</end>");

        const DownloadResult result = Download(chain + "0");

        EXPECT_EQ(result.Status, c.expected) << result.Error;
        if (c.expected == DownloadStatus::Ok) {
            EXPECT_EQ(result.HttpCode, 200);
            EXPECT_EQ(ReadTextFile(target_), "<end>" + chain + "</end>");
            EXPECT_EQ(server_.RequestCount(chain + "end"), 1);
        } else {
            EXPECT_EQ(server_.RequestCount(chain + "end"), 0);
            EXPECT_FALSE(FileExists(target_));
        }
    }
}

// Every non-HTTP redirect target gives NotAllowed and no file. The ftp target uses the test
// server's own host and port, so only the scheme differs from an allowed address.
TEST_F(HttpDownload, RefusesRedirectsToOtherSchemes) {
    for (const std::string& location : {std::string("file:///etc/passwd"),
                                        "ftp://127.0.0.1:" + std::to_string(server_.Port()) + "/x",
                                        std::string("gopher://127.0.0.1/x")}) {
        SCOPED_TRACE(location);
        server_.Redirect("/elsewhere", location);

        const DownloadResult result = Download("/elsewhere");

        EXPECT_EQ(result.Status, DownloadStatus::NotAllowed) << result.Error;
        EXPECT_FALSE(FileExists(target_));
    }
}

TEST_F(HttpDownload, AcceptsCompressedAnswers) {
    // Three hundred repeated items make a body of several kilobytes that compresses well.
    const std::string text = [] {
        std::string feed = "<?xml version=\"1.0\"?><rss><channel>";
        for (int i = 0; i < 300; ++i) {
            feed += "<item><title>Article " + std::to_string(i) + "</title></item>";
        }
        return feed + "</channel></rss>";
    }();
    // A type that httplib leaves alone, so the hand-made gzip body goes out as it is.
    server_.Handle("/by-hand", [&](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        response.set_content(Gzip(text), "application/rss+xml");
    });
    // A type that httplib compresses itself, with whatever the client offers that it knows.
    server_.Serve("/by-server", 200, text, "application/xml");

    struct Case {
        std::string path;
        std::optional<std::string> encoding;  // nullopt: any, as long as there is one
    };
    // The hand-made answer must arrive as gzip exactly. For the server-compressed answer, any
    // non-empty encoding will do, because the server picks one from those the client offers; in
    // both cases the client must have offered gzip.
    for (const Case& c : std::vector<Case>{{"/by-hand", "gzip"}, {"/by-server", std::nullopt}}) {
        SCOPED_TRACE(c.path);
        const DownloadResult result = Download(c.path);

        EXPECT_EQ(result.Status, DownloadStatus::Ok) << result.Error;
        EXPECT_EQ(ReadTextFile(target_), text);
        EXPECT_NE(server_.LastRequestHeader(c.path, "Accept-Encoding").find("gzip"),
                  std::string::npos);
        const std::string sent = server_.LastResponseHeader(c.path, "Content-Encoding");
        if (c.encoding) {
            EXPECT_EQ(sent, *c.encoding);
        } else {
            EXPECT_NE(sent, "");
        }
    }
}

// With MaxBytes at 1000, the chunked cases total 100×10 = 1000 (allowed), 7×143 = 1001 (one byte
// over) and 100×50 = 5000. The announced cases send one body of 1000, 1001 or 5000 bytes with a
// Content-Length.
TEST_F(HttpDownload, RefusesAnswersLargerThanTheLimit) {
    struct Case {
        std::string name;  // also the path, so without spaces
        std::size_t pieceSize;
        int pieces;  // 0: one body with Content-Length; otherwise chunked, without length
        DownloadStatus expected;
    };
    const std::vector<Case> cases = {
        {"announced-at-the-limit", 1000, 0, DownloadStatus::Ok},
        {"announced-one-byte-over", 1001, 0, DownloadStatus::TooLarge},
        {"announced-far-over", 5000, 0, DownloadStatus::TooLarge},
        {"chunked-at-the-limit", 100, 10, DownloadStatus::Ok},
        {"chunked-one-byte-over", 7, 143, DownloadStatus::TooLarge},
        {"chunked-far-over", 100, 50, DownloadStatus::TooLarge},
    };
    DownloadOptions options;
    options.MaxBytes = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/size/" + c.name;
        const std::string piece(c.pieceSize, 'a');
        if (c.pieces == 0) {
            server_.Serve(path, 200, piece, "text/plain");
        } else {
            server_.ServeInPieces(path, piece, c.pieces, 0ms, "text/plain");
        }

        const DownloadResult result = Download(path, options);

        EXPECT_EQ(result.Status, c.expected) << result.Error;
        EXPECT_EQ(FileExists(target_), c.expected == DownloadStatus::Ok);
        std::string body = "old";
        // The same address is fetched again into a string that starts as "old". On success it
        // holds exactly 1000 bytes; on refusal it is emptied, never left holding part of the body.
        EXPECT_EQ(DownloadToString(server_.Url(path), &body, options).Status, c.expected);
        EXPECT_EQ(body.size(), c.expected == DownloadStatus::Ok ? 1000u : 0u);
    }
}

// Five thousand identical bytes compress to under 1000 (asserted), so only a limit counted on the
// decompressed bytes can give TooLarge here.
TEST_F(HttpDownload, MeasuresTheLimitAfterDecompression) {
    const std::string text(5000, 'a');
    const std::string compressed = Gzip(text);
    ASSERT_LT(compressed.size(), 1000u);
    server_.Handle("/bomb", [&](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Encoding", "gzip");
        response.set_content(compressed, "application/rss+xml");
    });
    DownloadOptions options;
    options.MaxBytes = 1000;

    EXPECT_EQ(Download("/bomb", options).Status, DownloadStatus::TooLarge);
    EXPECT_FALSE(FileExists(target_));
}

TEST_F(HttpDownload, SendsTheUserAgentWhenOneIsGiven) {
    server_.Serve("/feed.xml", 200, kFeed);
    for (const std::string& agent : {std::string("Kestrova/0.9.8.1075"), std::string()}) {
        SCOPED_TRACE(agent);
        DownloadOptions options;
        options.UserAgent = agent;

        ASSERT_EQ(Download("/feed.xml", options).Status, DownloadStatus::Ok);
        // With an empty agent the expected header value is empty too, so no default agent text
        // reaches the server.
        EXPECT_EQ(server_.LastRequestHeader("/feed.xml", "User-Agent"), agent);
    }
}

// Only http and https pass, and the scheme is matched regardless of case. A leading space or a
// missing scheme is refused. https passes the check but fails, because the server has no TLS. A
// successful case adds two requests, one per function; a refused address adds none, because it
// never reaches the server.
TEST_F(HttpDownload, OnlyHttpAndHttpsAddressesAreAllowed) {
    server_.Serve("/feed.xml", 200, kFeed);
    const std::string hostAndPort = "127.0.0.1:" + std::to_string(server_.Port());
    struct Case {
        std::string url;
        DownloadStatus expected;
    };
    const std::vector<Case> cases = {
        {"file:///etc/passwd", DownloadStatus::NotAllowed},
        {"ftp://127.0.0.1/x", DownloadStatus::NotAllowed},
        {"gopher://x", DownloadStatus::NotAllowed},
        {"", DownloadStatus::NotAllowed},
        {"relative/path", DownloadStatus::NotAllowed},
        {hostAndPort + "/feed.xml", DownloadStatus::NotAllowed},
        {" http://" + hostAndPort + "/feed.xml", DownloadStatus::NotAllowed},
        {"http://" + hostAndPort + "/feed.xml", DownloadStatus::Ok},
        {"HTTP://" + hostAndPort + "/feed.xml", DownloadStatus::Ok},
        // Allowed, but this server speaks no TLS.
        {"https://" + hostAndPort + "/feed.xml", DownloadStatus::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const int requestsBefore = server_.RequestCount("/feed.xml");
        WriteTextFile(target_, "old content");

        const DownloadResult toFile = DownloadToFile(c.url, target_, {});
        std::string body = "old content";
        const DownloadResult toString = DownloadToString(c.url, &body, {});

        EXPECT_EQ(toFile.Status, c.expected) << toFile.Error;
        EXPECT_EQ(toString.Status, c.expected) << toString.Error;
        EXPECT_EQ(FileExists(target_), c.expected == DownloadStatus::Ok);
        EXPECT_EQ(body, c.expected == DownloadStatus::Ok ? kFeed : "");
        EXPECT_EQ(server_.RequestCount("/feed.xml") - requestsBefore,
                  c.expected == DownloadStatus::Ok ? 2 : 0);
    }
}

TEST_F(HttpDownload, FailsWhenNobodyListens) {
    std::string url;
    {
        HttpTestServer gone;
        url = gone.Url("/feed.xml");
    }
    const DownloadResult result = DownloadToFile(url, target_, {});

    EXPECT_EQ(result.Status, DownloadStatus::Failed);
    EXPECT_EQ(result.HttpCode, 0);
    EXPECT_NE(result.Error, "");
    EXPECT_FALSE(FileExists(target_));
}

TEST_F(HttpDownload, FailsWhenTheFileCannotBeWritten) {
    server_.Serve("/feed.xml", 200, kFeed);
    const std::string directory = dir_.File("a-directory");
    std::filesystem::create_directory(directory);

    // Two unwritable targets: a file inside a missing directory, and a path that is itself a
    // directory. The error must name the path; afterwards the directory must still exist, neither
    // removed nor replaced.
    for (const std::string& path : {dir_.File("missing/download.xml"), directory}) {
        SCOPED_TRACE(path);
        const DownloadResult result = DownloadToFile(server_.Url("/feed.xml"), path, {});

        EXPECT_EQ(result.Status, DownloadStatus::Failed);
        EXPECT_NE(result.Error.find(path), std::string::npos) << result.Error;
    }
    EXPECT_TRUE(std::filesystem::is_directory(directory));
}

TEST_F(HttpDownload, DownloadsIntoAString) {
    server_.Serve("/dwnld/version.xml", 200, "<Version>1.2.3.4</Version>");
    std::string body = "old";

    const DownloadResult result = DownloadToString(server_.Url("/dwnld/version.xml"), &body, {});

    EXPECT_EQ(result.Status, DownloadStatus::Ok) << result.Error;
    EXPECT_EQ(result.HttpCode, 200);
    // The body replaces the earlier "old" contents rather than being appended to them.
    EXPECT_EQ(body, "<Version>1.2.3.4</Version>");
}

TEST_F(HttpDownload, LeavesNoErrorPageInTheString) {
    server_.Serve("/missing", 404, "<html>not here</html>", "text/html");
    std::string body = "old";

    const DownloadResult result = DownloadToString(server_.Url("/missing"), &body, {});

    EXPECT_EQ(result.Status, DownloadStatus::Failed);
    EXPECT_EQ(result.HttpCode, 404);
    // A 404 error page is never handed back as the body; the string is emptied.
    EXPECT_EQ(body, "");
}

}  // namespace
}  // namespace kestrova
