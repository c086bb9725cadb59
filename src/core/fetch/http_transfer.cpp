#include "core/fetch/http_transfer.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <mutex>
#include <string_view>

namespace kestrova {
namespace {

using Clock = std::chrono::steady_clock;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char wanted, char given) {
               return std::tolower(static_cast<unsigned char>(given)) == wanted;
           });
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<HttpTransfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->ShouldStop()) {
        return 0;
    }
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
// deadline and the abort flag also end a transfer that has stalled completely.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<HttpTransfer*>(user)->ShouldStop() ? 1 : 0;
}

std::string HeaderValue(CURL* handle, const char* name) {
    struct curl_header* header = nullptr;
    // -1: the answer of the last request, that is of the final redirect target.
    if (curl_easy_header(handle, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK ||
        header == nullptr || header->value == nullptr) {
        return {};
    }
    return header->value;
}

}  // namespace

bool HttpTransfer::ShouldStop() {
    if (Abort != nullptr && Abort->load()) {
        Aborted = true;
        return true;
    }
    if (Clock::now() >= Deadline) {
        TimedOut = true;
        return true;
    }
    return false;
}

void InitCurlOnce() {
    // curl_global_init is not thread-safe itself, and the first download may start on any thread.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasAllowedScheme(const std::string& url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

DownloadResult RefusedScheme() {
    DownloadResult result;
    result.Status = DownloadStatus::NotAllowed;
    result.Error = "only http and https addresses are allowed";
    return result;
}

void PrepareTransfer(CURL* curl, const std::string& url, const DownloadOptions& options,
                     BodySink sink, HttpTransfer& transfer) {
    transfer.TimeOutSeconds = std::max(1, options.TimeOutSeconds);
    transfer.MaxBytes = options.MaxBytes;
    transfer.Sink = std::move(sink);
    transfer.Abort = options.Abort;
    transfer.Deadline = Clock::now() + std::chrono::seconds(transfer.TimeOutSeconds);

    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.ErrorText);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Downloads run on worker threads; libcurl must not use SIGALRM for name resolution.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // HTTP/2 where a TLS server offers it (ALPN tells at the handshake); a transfer then waits
    // for a connection it can share rather than opening one more to the same server. Plain
    // http: would wait for a first complete answer instead, which a stalled feed never gives.
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    if (StartsWithNoCase(url, "https://")) {
        curl_easy_setopt(curl, CURLOPT_PIPEWAIT, 1L);
    }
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
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(transfer.TimeOutSeconds) * 1000L + 5000L);
    if (!options.UserAgent.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERAGENT, options.UserAgent.c_str());
    }
    curl_slist* headers = nullptr;
    if (!options.IfNoneMatch.empty()) {
        headers = curl_slist_append(headers, ("If-None-Match: " + options.IfNoneMatch).c_str());
    }
    if (!options.IfModifiedSince.empty()) {
        headers =
            curl_slist_append(headers, ("If-Modified-Since: " + options.IfModifiedSince).c_str());
    }
    transfer.Conditional = headers != nullptr;
    if (!options.Accept.empty()) {
        headers = curl_slist_append(headers, ("Accept: " + options.Accept).c_str());
    }
    transfer.Headers.reset(headers);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
}

DownloadFault FaultOfCurlCode(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return DownloadFault::None;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return DownloadFault::HostNotFound;
        case CURLE_COULDNT_CONNECT:
            return DownloadFault::CannotConnect;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return DownloadFault::Tls;
        case CURLE_HTTP_RETURNED_ERROR:
            return DownloadFault::HttpStatus;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_WEIRD_SERVER_REPLY:
            return DownloadFault::BrokenTransfer;
        case CURLE_WRITE_ERROR:
            return DownloadFault::CannotStore;
        default:
            return DownloadFault::Other;
    }
}

DownloadResult FinishTransfer(CURL* curl, CURLcode code, const HttpTransfer& transfer,
                              const DownloadOptions& options) {
    DownloadResult result;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.HttpCode);
    const char* info = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &info) == CURLE_OK && info != nullptr) {
        result.ContentType = info;
    }
    info = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &info) == CURLE_OK && info != nullptr) {
        result.EffectiveUrl = info;
    }
    const char* errorText = transfer.ErrorText;
    if (transfer.Aborted) {
        result.Status = DownloadStatus::Aborted;
        result.Error = "aborted";
    } else if (transfer.TimedOut || code == CURLE_OPERATION_TIMEDOUT) {
        result.Status = DownloadStatus::TimedOut;
        result.Error =
            "no complete answer within " + std::to_string(transfer.TimeOutSeconds) + " s";
    } else if (transfer.TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.Status = DownloadStatus::TooLarge;
        result.Error = "answer larger than " + std::to_string(options.MaxBytes) + " bytes";
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
        // The status seen last is that of a redirect, which says nothing about the fault.
        result.Status = DownloadStatus::TooManyRedirects;
        result.Error = "more than 10 redirects";
    } else if (code == CURLE_OUT_OF_MEMORY) {
        // libcurl refuses a header line beyond its limit with this code, and without a
        // message; a real shortage of memory would hardly get this far.
        result.Status = DownloadStatus::HeaderTooLarge;
        result.Error = "a header line of more than 100 KB";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        // Only a redirect can get here, to a scheme other than http or https.
        result.Status = DownloadStatus::NotAllowed;
        result.Error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    } else if (transfer.WriteFailed) {
        result.Status = DownloadStatus::Failed;
        result.Fault = DownloadFault::CannotStore;
        result.Error = "cannot store the answer";
    } else if (code != CURLE_OK) {
        result.Status = DownloadStatus::Failed;
        result.Fault = FaultOfCurlCode(code);
        result.Error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    } else if (result.HttpCode == 304 && transfer.Conditional) {
        result.Status = DownloadStatus::NotModified;
    } else if (result.HttpCode < 200 || result.HttpCode > 299) {
        // An error status that slipped past CURLOPT_FAILONERROR, or a redirect without a
        // target: either way the body is not the document asked for.
        result.Status = DownloadStatus::Failed;
        result.Fault = DownloadFault::HttpStatus;
        result.Error = "HTTP status " + std::to_string(result.HttpCode);
    } else {
        result.Status = DownloadStatus::Ok;
    }
    if (result.Status == DownloadStatus::Ok || result.Status == DownloadStatus::NotModified) {
        result.ETag = HeaderValue(curl, "ETag");
        result.LastModified = HeaderValue(curl, "Last-Modified");
    }
    return result;
}

}  // namespace kestrova
