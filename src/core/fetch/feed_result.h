#pragma once

#include <cstdint>
#include <string>

#include "core/fetch/http_download.h"

namespace kestrova {

// Why a feed's last update failed; None when it succeeded.
enum class FeedFailure {
    None,
    HttpStatus,      // the server answered with an error status
    TimedOut,        // no complete answer within the time-out
    Unreachable,     // no connection, no such host, a broken transfer
    NotAllowed,      // the address (or a redirect) is not http: or https:
    TooLarge,        // larger than the download limit
    NotWellFormed,   // the document is not well-formed XML
    NotAFeed,        // well-formed, but not a feed document
    CannotWrite,     // the new articles could not be stored
    Aborted,         // the program was ending
    RedirectLoop,    // more redirects than are followed
    HeaderTooLarge,  // the answer's header is larger than any feed server's
    Internal,        // out of memory or another fault of our own
};

// The result of one feed's update: how many articles were new, or why it failed.
struct FeedResult {
    FeedFailure Failure = FeedFailure::None;
    int NewArticles = 0;
    // The server answered "304 Not Modified": nothing was parsed or written.
    bool NotModified = false;
    // Unreachable: what kind of transfer fault it was.
    DownloadFault Fault = DownloadFault::None;
    // The HTTP status of the answer; 0 when none arrived.
    long HttpStatus = 0;
    // NotWellFormed: the line of the first fault, 0 when unknown.
    int Line = 0;
    // The reason in the reader's own words ("HTTP status 404", "not well-formed at line 3:
    // ...", "cannot write ..."); shown as it is for a refused document.
    std::string Detail;
    // A success that took only the articles before a fault of a document that is not
    // well-formed: the fault in the reader's words ("not well-formed at line 3: ...").
    std::string ReadPartly;

    bool Succeeded() const { return Failure == FeedFailure::None; }
    // The small integer the update run counts: the number of new articles, -1 for a fault of
    // our own (memory, store) and -2 for a failed download or a document that is not a feed.
    int Code() const;

    static FeedResult Failed(FeedFailure failure);
    static FeedResult Added(int newArticles);
};

// The reason of a failed update in the user's language, such as "HTTP-Status 404" or "Keine
// Verbindung zum Server möglich"; empty when the update succeeded.
std::string FeedFailureReason(const FeedResult& result);

// What libcurl, the server or the XML parser said about the failure, in their own words
// ("Failed to connect to example.org port 80 ..."); empty when they said nothing that the
// reason does not already say.
std::string FeedFailureDetails(const FeedResult& result);

// The reason, and under it a details line when there are details.
std::string FeedFailureText(const FeedResult& result);

// What a user should know about an update that succeeded, such as "teilweise gelesen: Nicht
// wohlgeformt in Zeile 3" with the parser's words on a details line; empty when there is
// nothing.
std::string FeedResultNote(const FeedResult& result);

}  // namespace kestrova
