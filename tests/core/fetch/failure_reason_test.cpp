// The reasons a failed update gives: our own words in the user's language, with what libcurl
// or the server said on a details line under them.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

#include "core/fetch/feed_result.h"
#include "core/fetch/http_transfer.h"
#include "core/lang/language_file.h"
#include "core/lang/load_text.h"

namespace kestrova {
namespace {

// One row per libcurl code. German is the text when no language file is loaded, and English is the
// text from en-en.lng. Codes that share a reason repeat it.
struct CurlCase {
    CURLcode Code;
    const char* German;
    const char* English;
};

// Each byte escape is closed and a new literal begins before the next letters, because a hex
// escape would otherwise take in any following hex digit, and b is one.
const CurlCase kCurlCases[] = {
    {CURLE_COULDNT_RESOLVE_HOST, "Servername nicht gefunden", "Host name not found"},
    {CURLE_COULDNT_CONNECT, "Keine Verbindung zum Server m\xc3\xb6glich",
     "Cannot connect to the server"},
    {CURLE_SSL_CONNECT_ERROR, "Sichere Verbindung (TLS) fehlgeschlagen",
     "Secure connection (TLS) failed"},
    {CURLE_PEER_FAILED_VERIFICATION, "Sichere Verbindung (TLS) fehlgeschlagen",
     "Secure connection (TLS) failed"},
    {CURLE_RECV_ERROR,
     "\xc3\x9c"
     "bertragung abgebrochen",
     "Transfer broken off"},
    {CURLE_PARTIAL_FILE,
     "\xc3\x9c"
     "bertragung abgebrochen",
     "Transfer broken off"},
    {CURLE_GOT_NOTHING,
     "\xc3\x9c"
     "bertragung abgebrochen",
     "Transfer broken off"},
    {CURLE_WRITE_ERROR, "Antwort konnte nicht gespeichert werden",
     "The answer could not be stored"},
    {CURLE_UNKNOWN_OPTION, "Server nicht erreichbar", "Server not reachable"},
};

// A failed download as the feed downloader records it: the fault's class and libcurl's words.
FeedResult Unreachable(CURLcode code, const std::string& words) {
    // The failure class is the same for every code. Fault, mapped from libcurl's code by
    // FaultOfCurlCode, is what makes the reason text differ from row to row, while Detail only
    // fills the details line.
    FeedResult result = FeedResult::Failed(FeedFailure::Unreachable);
    result.Fault = FaultOfCurlCode(code);
    result.Detail = words;
    return result;
}

class FailureReasonTest : public testing::Test {
  protected:
    // The current language outlives a single test, so it is cleared before and after each one.
    // Every test then starts in the German default, and the English test cannot leak into the
    // tests after it.
    void SetUp() override { SetCurrentLanguage(nullptr); }
    void TearDown() override { SetCurrentLanguage(nullptr); }
};

TEST_F(FailureReasonTest, CurlFaultsGiveOurOwnReasonAndKeepTheirWordsForTheDetails) {
    for (const CurlCase& c : kCurlCases) {
        // The details must be libcurl's own words unchanged, so they are taken from
        // curl_easy_strerror rather than written out. SCOPED_TRACE adds that message to any
        // failure in this pass of the loop.
        const std::string words = curl_easy_strerror(c.Code);
        const FeedResult result = Unreachable(c.Code, words);
        SCOPED_TRACE(words);
        EXPECT_EQ(FeedFailureReason(result), c.German);
        EXPECT_EQ(FeedFailureDetails(result), words);
        EXPECT_EQ(FeedFailureText(result), std::string(c.German) + "\nDetails: " + words);
    }
}

TEST_F(FailureReasonTest, EnglishHasTheSameReasons) {
    // The macro names the directory of the language files. The same fixed detail is used for every
    // code, so only the reason part differs from row to row.
    SetCurrentLanguage(LoadLanguageFile(std::string(KESTROVA_SOURCE_LANGUAGE_DIR) + "en-en.lng"));
    for (const CurlCase& c : kCurlCases) {
        const FeedResult result =
            Unreachable(c.Code, "Failed to connect to 127.0.0.1 port 9: Connection refused");
        EXPECT_EQ(FeedFailureText(result),
                  std::string(c.English) +
                      "\nDetails: Failed to connect to 127.0.0.1 port 9: Connection refused");
    }
}

TEST_F(FailureReasonTest, ARefusedDocumentGivesTheLineAndTheParsersWordsApart) {
    FeedResult broken = FeedResult::Failed(FeedFailure::NotWellFormed);
    broken.Detail = "not well-formed at line 2: Premature end of data in tag rss line 1";
    EXPECT_EQ(FeedFailureText(broken),
              "Nicht wohlgeformt in Zeile 2\nDetails: Premature end of data in tag rss line 1");

    FeedResult page = FeedResult::Failed(FeedFailure::NotAFeed);
    // Only the text inside the parentheses survives as the details.
    page.Detail = "not a feed (root element html)";
    EXPECT_EQ(FeedFailureText(page), "Kein Feed\nDetails: root element html");

    // A status or a limit of our own says all: no details line.
    FeedResult missing = FeedResult::Failed(FeedFailure::HttpStatus);
    missing.HttpStatus = 404;
    // The shown reason is built from HttpStatus. Detail repeats the same fact and does not appear
    // in the text.
    missing.Detail = "HTTP status 404";
    EXPECT_EQ(FeedFailureText(missing), "HTTP-Status 404");

    FeedResult partly = FeedResult::Added(2);
    // A feed that was read only partly still counts as added. FeedResultNote puts the reason and
    // its details line behind a "teilweise gelesen" prefix.
    partly.ReadPartly = "not well-formed at line 4: Entity 'bogus' not defined";
    EXPECT_EQ(FeedResultNote(partly),
              "teilweise gelesen: Nicht wohlgeformt in Zeile 4\nDetails: Entity 'bogus' not "
              "defined");
}

}  // namespace
}  // namespace kestrova
