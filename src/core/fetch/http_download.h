#pragma once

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
};

enum class DownloadStatus {
    Ok,
    Failed,      // no connection, HTTP status 400 or above, too many redirects, write error, ...
    TimedOut,    // the deadline passed before the answer was complete
    TooLarge,    // more than MaxBytes announced or received
    NotAllowed,  // the address, or a redirect, is not http: or https:
};

struct DownloadResult {
    DownloadStatus Status = DownloadStatus::Failed;
    // The last HTTP status seen (that of the final redirect target), 0 when none arrived.
    long HttpCode = 0;
    // A short English description for logs and tests; empty on success.
    std::string Error;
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
