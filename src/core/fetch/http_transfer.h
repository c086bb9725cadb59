#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/fetch/http_download.h"

// The parts of one libcurl transfer that the blocking download and the concurrent fetch share:
// setting it up, its callbacks and reading its outcome.
namespace kestrova {

// Takes one piece of the body; false ends the transfer as a write failure.
using BodySink = std::function<bool(const char* data, std::size_t size)>;

// The state one transfer's callbacks work on. Must stay at one address while the transfer runs.
struct HttpTransfer {
    std::uint64_t MaxBytes = 0;
    BodySink Sink;
    std::chrono::steady_clock::time_point Deadline;
    const std::atomic<bool>* Abort = nullptr;
    std::uint64_t Received = 0;
    bool TimedOut = false;
    bool TooLarge = false;
    bool WriteFailed = false;
    bool Aborted = false;
    int TimeOutSeconds = 1;
    bool Conditional = false;
    char ErrorText[CURL_ERROR_SIZE] = "";
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> Headers{nullptr,
                                                                        &curl_slist_free_all};

    // True when the deadline has passed or the abort flag is up; notes which one.
    bool ShouldStop();
};

// libcurl's global set-up, done once whichever thread downloads first.
void InitCurlOnce();

// Checked before libcurl sees the address, so that a file:, ftp: or other address never opens
// anything, whatever protocols this libcurl happens to be built with.
bool HasAllowedScheme(const std::string& url);
DownloadResult RefusedScheme();

// Sets every option of a transfer of `url` on `handle`, with `transfer` as the callbacks'
// state; the deadline starts now.
void PrepareTransfer(CURL* handle, const std::string& url, const DownloadOptions& options,
                     BodySink sink, HttpTransfer& transfer);

// The kind of fault a libcurl result code stands for.
DownloadFault FaultOfCurlCode(CURLcode code);

// The outcome of a transfer that libcurl ended with `code`.
DownloadResult FinishTransfer(CURL* handle, CURLcode code, const HttpTransfer& transfer,
                              const DownloadOptions& options);

}  // namespace kestrova
