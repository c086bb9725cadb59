#include "core/fetch/http_download.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

namespace kestrova {
namespace {

using Clock = std::chrono::steady_clock;

// Takes one piece of the body; false ends the transfer as a write failure.
using BodySink = std::function<bool(const char* data, std::size_t size)>;

struct Transfer {
    std::uint64_t MaxBytes = 0;
    BodySink Sink;
    Clock::time_point Deadline;
    std::uint64_t Received = 0;
    bool TimedOut = false;
    bool TooLarge = false;
    bool WriteFailed = false;
};

void InitCurlOnce() {
    // curl_global_init is not thread-safe itself, and the first download may start on any thread.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char wanted, char given) {
               return std::tolower(static_cast<unsigned char>(given)) == wanted;
           });
}

// Checked before libcurl sees the address, so that a file:, ftp: or other address never opens
// anything, whatever protocols this libcurl happens to be built with.
bool HasAllowedScheme(const std::string& url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

DownloadResult Refused() {
    DownloadResult result;
    result.Status = DownloadStatus::NotAllowed;
    result.Error = "only http and https addresses are allowed";
    return result;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    transfer->Received += bytes;
    // Counted here as well as announced through CURLOPT_MAXFILESIZE_LARGE: a chunked or
    // compressed answer says nothing, or too little, about its size in advance.
    if (transfer->Received > transfer->MaxBytes) {
        transfer->TooLarge = true;
        return 0;
    }
    try {
        if (!transfer->Sink(data, bytes)) {
            transfer->WriteFailed = true;
            return 0;
        }
    } catch (...) {
        // Nothing may unwind through libcurl's C frames.
        transfer->WriteFailed = true;
        return 0;
    }
    return bytes;
}

// libcurl calls this at least about once a second even while the server sends nothing, so the
// deadline also ends a transfer that has stalled completely.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    if (Clock::now() >= transfer->Deadline) {
        transfer->TimedOut = true;
        return 1;
    }
    return 0;
}

DownloadResult Perform(const std::string& url, const DownloadOptions& options, BodySink sink) {
    DownloadResult result;
    InitCurlOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(),
                                                               &curl_easy_cleanup);
    if (!handle) {
        result.Error = "cannot create a transfer";
        return result;
    }
    CURL* curl = handle.get();

    const int seconds = std::max(1, options.TimeOutSeconds);
    Transfer transfer;
    transfer.MaxBytes = options.MaxBytes;
    transfer.Sink = std::move(sink);
    transfer.Deadline = Clock::now() + std::chrono::seconds(seconds);

    char errorText[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Downloads run on worker threads; libcurl must not use SIGALRM for name resolution.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Zero would mean "no limit" to libcurl; the body callback still refuses every byte then.
    const auto maxFileSize = static_cast<curl_off_t>(
        std::min<std::uint64_t>(options.MaxBytes, std::numeric_limits<curl_off_t>::max()));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, maxFileSize);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Only a safety net behind the progress callback, late enough never to cut a transfer
    // that the deadline would still allow.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(seconds) * 1000L + 5000L);
    if (!options.UserAgent.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERAGENT, options.UserAgent.c_str());
    }

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.HttpCode);
    const char* info = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &info) == CURLE_OK && info != nullptr) {
        result.ContentType = info;
    }
    info = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &info) == CURLE_OK && info != nullptr) {
        result.EffectiveUrl = info;
    }

    if (transfer.TimedOut || code == CURLE_OPERATION_TIMEDOUT) {
        result.Status = DownloadStatus::TimedOut;
        result.Error = "no complete answer within " + std::to_string(seconds) + " s";
    } else if (transfer.TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.Status = DownloadStatus::TooLarge;
        result.Error = "answer larger than " + std::to_string(options.MaxBytes) + " bytes";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        // Only a redirect can get here, to a scheme other than http or https.
        result.Status = DownloadStatus::NotAllowed;
        result.Error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    } else if (transfer.WriteFailed) {
        result.Status = DownloadStatus::Failed;
        result.Error = "cannot store the answer";
    } else if (code != CURLE_OK) {
        result.Status = DownloadStatus::Failed;
        result.Error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    } else if (result.HttpCode < 200 || result.HttpCode > 299) {
        // An error status that slipped past CURLOPT_FAILONERROR, or a redirect without a
        // target: either way the body is not the document asked for.
        result.Status = DownloadStatus::Failed;
        result.Error = "HTTP status " + std::to_string(result.HttpCode);
    } else {
        result.Status = DownloadStatus::Ok;
    }
    return result;
}

}  // namespace

DownloadResult DownloadToFile(const std::string& url, const std::string& path,
                              const DownloadOptions& options) {
    DownloadResult result = Refused();
    if (HasAllowedScheme(url)) {
        // "e": the descriptor must not leak into a browser or helper started meanwhile.
        std::FILE* file = std::fopen(path.c_str(), "wbe");
        if (file == nullptr) {
            result = DownloadResult{};
            result.Error = "cannot create " + path;
        } else {
            result = Perform(url, options, [file](const char* data, std::size_t size) {
                return std::fwrite(data, 1, size, file) == size;
            });
            const bool closed = std::fclose(file) == 0;
            if (result.Status == DownloadStatus::Ok && !closed) {
                result.Status = DownloadStatus::Failed;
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
        result.Error = "no place for the answer";
        return result;
    }
    body->clear();
    if (!HasAllowedScheme(url)) {
        return Refused();
    }
    DownloadResult result = Perform(url, options, [body](const char* data, std::size_t size) {
        body->append(data, size);
        return true;
    });
    if (result.Status != DownloadStatus::Ok) {
        body->clear();
    }
    return result;
}

}  // namespace kestrova
