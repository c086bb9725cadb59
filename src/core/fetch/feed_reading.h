#pragma once

#include <atomic>
#include <ctime>
#include <string>
#include <string_view>

#include "core/fetch/feed_parser.h"
#include "core/fetch/http_download.h"

namespace kestrova {

// One feed from its bytes to its articles, or the reason it could not be read.
struct FeedReading {
    bool Ok = false;
    // Why the feed failed, in a form a user can act on: "HTTP status 404", "timed out after
    // 30 s", "too large (more than 67108864 bytes)", "not well-formed at line 3: ...",
    // "not a feed (root element html)". Empty when Ok.
    std::string Reason;
    // Set when the document was not well-formed and only the articles before its first fault
    // were taken: that fault ("not well-formed at line 3: ...").
    std::string ReadPartly;
    // False when the download failed, true when the document was at fault.
    bool Downloaded = false;
    ParsedFeed Feed;
};

// Reads downloaded feed bytes; `contentType` is the answer's Content-Type (its charset is
// used for a document that declares none), `address` where the feed came from. `cancel`,
// when given and set, stops the parse early.
FeedReading ReadFeedBytes(std::string_view bytes, const std::string& contentType,
                          const std::string& address, std::time_t now,
                          const std::atomic<bool>* cancel = nullptr);

// Downloads `url` into `tempPath` and reads it.
FeedReading DownloadAndReadFeed(const std::string& url, const std::string& tempPath,
                                const DownloadOptions& options, std::time_t now);

// The reason of a failed download, as above.
std::string DownloadFailureReason(const DownloadResult& result);

}  // namespace kestrova
