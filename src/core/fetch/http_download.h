#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace kestrova {

struct DownloadOptions {
    // The whole transfer, counted from its start; values below 1 count as 1.
    int TimeOutSeconds = 30;
    // A larger answer is refused as TooLarge and nothing of it is kept.
    std::uint64_t MaxBytes = 64ull * 1024 * 1024;
    // Sent as the User-Agent header; none is sent when empty.
    std::string UserAgent;
    // Once this turns true the transfer ends within a fraction of a second as Aborted; the
    // flag is read from the transfer's callbacks, so it also ends one that receives nothing.
    const std::atomic<bool>* Abort = nullptr;
    // Validators of the copy the caller already has; sent as If-None-Match and
    // If-Modified-Since when not empty, and a "304 Not Modified" then counts as NotModified.
    std::string IfNoneMatch;
    std::string IfModifiedSince;
    // The Accept header's value; libcurl's "*/*" when empty.
    std::string Accept;
};

enum class DownloadStatus {
    Ok,
    Failed,            // no connection, HTTP status 400 or above, write error, ...
    TimedOut,          // the deadline passed before the answer was complete
    TooLarge,          // more than MaxBytes announced or received
    NotAllowed,        // the address, or a redirect, is not http: or https:
    NotModified,       // 304 to a request that carried validators: the caller's copy is current
    Aborted,           // the Abort flag ended the transfer
    TooManyRedirects,  // more than 10 redirects: a redirect loop, as a rule
    HeaderTooLarge,    // a header line of the answer beyond what libcurl takes (100 KB)
};

// What kind of fault ended a transfer that failed: it picks the reason the user reads, in the
// user's language, while Error keeps libcurl's own words.
enum class DownloadFault {
    None,
    HostNotFound,    // the host name does not resolve
    CannotConnect,   // the host does not take the connection
    Tls,             // the secure connection could not be set up or verified
    HttpStatus,      // the server answered with an error status
    BrokenTransfer,  // the connection broke off or the answer was garbled
    CannotStore,     // the answer could not be written here
    Other,
};

struct DownloadResult {
    DownloadStatus Status = DownloadStatus::Failed;
    // Set when Status is Failed.
    DownloadFault Fault = DownloadFault::None;
    // The last HTTP status seen (that of the final redirect target), 0 when none arrived.
    long HttpCode = 0;
    // A short English description for logs and tests; empty on success.
    std::string Error;
    // The validators of the answer (ETag and Last-Modified headers), empty when it had none.
    std::string ETag;
    std::string LastModified;
    // The Content-Type of the answer, and the address it finally came from after redirects.
    std::string ContentType;
    std::string EffectiveUrl;
};

// Downloads an http: or https: address into a file, following up to 10 redirects and accepting
// compressed answers. The file is written fully, then closed; after any failure nothing is left
// at path. Blocks the calling thread for at most about TimeOutSeconds; safe to call from several
// threads at once.
DownloadResult DownloadToFile(const std::string& url, const std::string& path,
                              const DownloadOptions& options);

// The same into memory, for small documents; body is empty after a failure.
DownloadResult DownloadToString(const std::string& url, std::string* body,
                                const DownloadOptions& options);

}  // namespace kestrova
