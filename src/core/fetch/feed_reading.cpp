/*
 * Turns a feed's downloaded bytes into a FeedReading: bytes that start as JSON go to the JSON
 * reader, anything else is loaded as XML, walked by ParseFeed and has each article's fields
 * capped. The repairs LoadFeedDocument reports decide the rest: a Latin-1 repair adds the forms an
 * earlier reading stored, and a read-to-fault repair keeps the articles before the fault or
 * refuses the document when there are none. DownloadAndReadFeed first fetches into a temporary
 * file and turns a failed download into a reason through DownloadFailureReason, leaving Downloaded
 * false.
 */
#include "core/fetch/feed_reading.h"

#include "core/fetch/feed_document.h"
#include "core/fetch/json_feed.h"
#include "core/model/file_utils.h"
#include "core/model/text_caps.h"
#include "core/model/utf8.h"

namespace kestrova {
namespace {

// Earlier versions read a document declared ISO-8859-1 as such, with control characters
// where Windows-1252 has quotes and dashes; their stored articles must still be known.
void KeepLatin1Reading(ParsedFeed& feed) {
    // The loop stays within both lists, so no index runs past Earlier even if the two sizes
    // differ.
    for (std::size_t i = 0; i < feed.Articles.size() && i < feed.Earlier.size(); ++i) {
        const CRSSFeed& article = feed.Articles[i];
        EarlierReading& earlier = feed.Earlier[i];
        earlier.Title = Cp1252CharactersAsLatin1(earlier.Title);
        earlier.Description = Cp1252CharactersAsLatin1(earlier.Description);
        earlier.Link = Cp1252CharactersAsLatin1(earlier.Link);
        // Previous is moved out and rebuilt so that every form is converted in one pass. Today's
        // article joins as one more form, because a version that read Latin-1 stored today's
        // reading with control characters in place of quotes and dashes.
        std::vector<EarlierReading::Form> forms = std::move(earlier.Previous);
        forms.push_back({article.Title, article.Description, article.Link});
        earlier.Previous.clear();
        for (const EarlierReading::Form& form : forms) {
            earlier.Previous.push_back({Cp1252CharactersAsLatin1(form.Title),
                                        Cp1252CharactersAsLatin1(form.Description),
                                        Cp1252CharactersAsLatin1(form.Link)});
        }
    }
}

}  // namespace

FeedReading ReadFeedBytes(std::string_view bytes, const std::string& contentType,
                          const std::string& address, std::time_t now,
                          const std::atomic<bool>* cancel) {
    FeedReading reading;
    // From here on every failure is the document's, not the download's.
    reading.Downloaded = true;
    // A document that opens with "{" is JSON, whatever the server called it: JSON feeds come as
    // application/feed+json, application/json and text/plain alike.
    if (StartsAsJson(bytes)) {
        JsonFeedReading json = ReadJsonFeed(bytes, address, now, cancel);
        // A cancelled JSON read returns with Feed left empty, so articles read before the cancel
        // are dropped.
        if (cancel != nullptr && cancel->load()) {
            reading.Reason = "parsing was cancelled";
            return reading;
        }
        reading.Reason = std::move(json.Reason);
        // The JSON path ends here: no repairs, and no NotAFeedReason check.
        reading.Ok = json.Loaded;
        reading.Feed = std::move(json.Feed);
        for (CRSSFeed& article : reading.Feed.Articles) {
            CapArticleFields(article);
        }
        return reading;
    }
    const FeedDocument document =
        LoadFeedDocument(bytes, CharsetOfContentType(contentType), address, cancel);
    if (!document.Loaded) {
        reading.Reason = document.Reason;
        return reading;
    }
    reading.Feed = ParseFeed(document.Document, now, cancel);
    // Unlike the JSON path, Feed keeps the articles collected before the cancel, but Ok stays
    // false.
    if (cancel != nullptr && cancel->load()) {
        reading.Reason = "parsing was cancelled";
        return reading;
    }
    // Capping comes before the Latin-1 step, so the form built from today's article holds the
    // capped fields.
    for (CRSSFeed& article : reading.Feed.Articles) {
        CapArticleFields(article);
    }
    if ((document.Repairs & kRepairLatin1AsCp1252) != 0) {
        KeepLatin1Reading(reading.Feed);
    }
    if ((document.Repairs & kRepairReadToFault) != 0) {
        // Nothing before the fault is nothing at all: an HTML page stays refused as one.
        if (reading.Feed.Articles.empty()) {
            // Assigning {} also empties Earlier, so the refused reading carries no stray entries.
            reading.Reason = document.Reason;
            reading.Feed = {};
            return reading;
        }
        reading.ReadPartly = document.Reason;
    }
    // The article count lets a document with an unusual root still pass as a feed when it held
    // articles; Ok follows from an empty reason.
    reading.Reason = NotAFeedReason(document.Document, reading.Feed.Articles.size());
    reading.Ok = reading.Reason.empty();
    return reading;
}

// NotModified gives an empty reason just as Ok does, so callers must test Status, not the reason.
// Failed falls through to the HTTP code: 404 gives "HTTP status 404"; below 400 the transfer's own
// error text is used, or "download failed" when there is none.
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
    // NotModified also lands here, giving a reading with Ok false, Downloaded false and an empty
    // Reason.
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
    // Relative addresses resolve against the address after redirects when the downloader reports
    // one. No cancel flag is passed on.
    return ReadFeedBytes(bytes, download.ContentType,
                         download.EffectiveUrl.empty() ? url : download.EffectiveUrl, now);
}

}  // namespace kestrova
