/*
 * Runs one blocking libcurl transfer per call with the shared HttpTransfer helpers, handing the
 * body to a file or to a string through a BodySink. The scheme is checked before anything is
 * created, FinishTransfer turns the outcome into the result, and on failure the partial output is
 * discarded.
 */
#include "core/fetch/http_download.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "core/fetch/http_transfer.h"

namespace kestrova {
namespace {

DownloadResult Perform(const std::string& url, const DownloadOptions& options, BodySink sink) {
    InitCurlOnce();
    // curl_easy_cleanup frees the handle on every return path.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(),
                                                               &curl_easy_cleanup);
    if (!handle) {
        DownloadResult result;
        result.Fault = DownloadFault::Other;
        result.Error = "cannot create a transfer";
        return result;
    }
    // The callbacks point at transfer, so it must stay in this frame until curl_easy_perform
    // returns.
    HttpTransfer transfer;
    PrepareTransfer(handle.get(), url, options, std::move(sink), transfer);
    const CURLcode code = curl_easy_perform(handle.get());
    return FinishTransfer(handle.get(), code, transfer, options);
}

}  // namespace

DownloadResult DownloadToFile(const std::string& url, const std::string& path,
                              const DownloadOptions& options) {
    // A refused scheme keeps this result and still reaches the unlink below.
    DownloadResult result = RefusedScheme();
    if (HasAllowedScheme(url)) {
        // "e": the descriptor must not leak into a browser or helper started meanwhile.
        std::FILE* file = std::fopen(path.c_str(), "wbe");
        if (file == nullptr) {
            // Resets to the default Failed status before naming the fault.
            result = DownloadResult{};
            result.Fault = DownloadFault::CannotStore;
            result.Error = "cannot create " + path;
        } else {
            result = Perform(url, options, [file](const char* data, std::size_t size) {
                // A short write returns false, which ends the transfer as a write failure.
                return std::fwrite(data, 1, size, file) == size;
            });
            // fclose flushes buffered data, so a write error can surface only here. Its result
            // matters only when the transfer itself succeeded.
            const bool closed = std::fclose(file) == 0;
            if (result.Status == DownloadStatus::Ok && !closed) {
                result.Status = DownloadStatus::Failed;
                result.Fault = DownloadFault::CannotStore;
                result.Error = "cannot write " + path;
            }
        }
    }
    if (result.Status != DownloadStatus::Ok) {
        // unlink rather than remove: never take away a directory of that name.
        ::unlink(path.c_str());
    }
    return result;
}

DownloadResult DownloadToString(const std::string& url, std::string* body,
                                const DownloadOptions& options) {
    if (body == nullptr) {
        DownloadResult result;
        result.Fault = DownloadFault::Other;
        result.Error = "no place for the answer";
        return result;
    }
    // Cleared before the scheme check, so body is empty after every failure.
    body->clear();
    if (!HasAllowedScheme(url)) {
        return RefusedScheme();
    }
    DownloadResult result = Perform(url, options, [body](const char* data, std::size_t size) {
        body->append(data, size);
        // The size limit is enforced in OnBody before this sink is called, so appending never
        // needs to refuse.
        return true;
    });
    if (result.Status != DownloadStatus::Ok) {
        body->clear();
    }
    return result;
}

}  // namespace kestrova
