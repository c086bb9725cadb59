/*
 * Shared helpers for the download tests. PrintTo makes gtest show a DownloadStatus by its
 * enumerator name when a comparison fails. Gzip compresses a text with cpp-httplib's compressor,
 * so a test server can send the result as a Content-Encoding: gzip body.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <ostream>
#include <string>

#include "core/fetch/http_download.h"

namespace kestrova {

// Lets failures print the status by name.
inline void PrintTo(DownloadStatus status, std::ostream* out) {
    // gtest finds PrintTo by argument-dependent lookup in the enum's namespace. Every case
    // returns, so only a value outside the listed enumerators reaches the numeric fallback.
    switch (status) {
        case DownloadStatus::Ok:
            *out << "Ok";
            return;
        case DownloadStatus::Failed:
            *out << "Failed";
            return;
        case DownloadStatus::TimedOut:
            *out << "TimedOut";
            return;
        case DownloadStatus::TooLarge:
            *out << "TooLarge";
            return;
        case DownloadStatus::NotAllowed:
            *out << "NotAllowed";
            return;
        case DownloadStatus::NotModified:
            *out << "NotModified";
            return;
        case DownloadStatus::Aborted:
            *out << "Aborted";
            return;
        case DownloadStatus::TooManyRedirects:
            *out << "TooManyRedirects";
            return;
        case DownloadStatus::HeaderTooLarge:
            *out << "HeaderTooLarge";
            return;
    }
    *out << "DownloadStatus(" << static_cast<int>(status) << ")";
}

namespace test {

// The text compressed the way a server sends Content-Encoding: gzip.
inline std::string Gzip(const std::string& text) {
    std::string compressed;
    httplib::detail::gzip_compressor compressor;
    // The true argument marks this as the last chunk, so the whole stream is written and closed in
    // this one call. The callback returns true so that compression goes on.
    const bool ok = compressor.compress(text.data(), text.size(), true,
                                        [&](const char* data, std::size_t size) {
                                            compressed.append(data, size);
                                            return true;
                                        });
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in a function
    // returning void. A failed check still returns what was compressed.
    EXPECT_TRUE(ok);
    EXPECT_EQ(compressed.substr(0, 2), "\x1f\x8b");
    return compressed;
}

}  // namespace test
}  // namespace kestrova
