#include "core/fetch/feed_reading.h"

#include "core/fetch/feed_document.h"
#include "core/model/file_utils.h"
#include "core/model/text_caps.h"

namespace kestrova {

FeedReading ReadFeedBytes(std::string_view bytes, const std::string& contentType,
                          const std::string& address, std::time_t now,
                          const std::atomic<bool>* cancel) {
    FeedReading reading;
    reading.Downloaded = true;
    const FeedDocument document =
        LoadFeedDocument(bytes, CharsetOfContentType(contentType), address, cancel);
    if (!document.Loaded) {
        reading.Reason = document.Reason;
        return reading;
    }
    reading.Feed = ParseFeed(document.Document, now, cancel);
    if (cancel != nullptr && cancel->load()) {
        reading.Reason = "parsing was cancelled";
        return reading;
    }
    for (CRSSFeed& article : reading.Feed.Articles) {
        CapArticleFields(article);
    }
    reading.Reason = NotAFeedReason(document.Document, reading.Feed.Articles.size());
    reading.Ok = reading.Reason.empty();
    return reading;
}

std::string DownloadFailureReason(const DownloadResult& result) {
    switch (result.Status) {
        case DownloadStatus::Ok:
            return {};
        case DownloadStatus::TimedOut:
            return "timed out (" + result.Error + ")";
        case DownloadStatus::TooLarge:
            return "too large (" + result.Error + ")";
        case DownloadStatus::NotAllowed:
            return "address not allowed (" + result.Error + ")";
        case DownloadStatus::NotModified:
            return {};
        case DownloadStatus::Aborted:
            return "aborted";
        case DownloadStatus::TooManyRedirects:
            return "redirect loop (" + result.Error + ")";
        case DownloadStatus::HeaderTooLarge:
            return "header too large (" + result.Error + ")";
        case DownloadStatus::Failed:
            break;
    }
    if (result.HttpCode >= 400) {
        return "HTTP status " + std::to_string(result.HttpCode);
    }
    return result.Error.empty() ? std::string("download failed") : result.Error;
}

FeedReading DownloadAndReadFeed(const std::string& url, const std::string& tempPath,
                                const DownloadOptions& options, std::time_t now) {
    const DownloadResult download = DownloadToFile(url, tempPath, options);
    if (download.Status != DownloadStatus::Ok) {
        FeedReading reading;
        reading.Reason = DownloadFailureReason(download);
        return reading;
    }
    std::string bytes;
    if (!ReadWholeFile(tempPath, &bytes)) {
        FeedReading reading;
        reading.Reason = "cannot read the downloaded file";
        return reading;
    }
    return ReadFeedBytes(bytes, download.ContentType,
                         download.EffectiveUrl.empty() ? url : download.EffectiveUrl, now);
}

}  // namespace kestrova
