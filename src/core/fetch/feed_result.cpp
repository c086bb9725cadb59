#include "core/fetch/feed_result.h"

#include "core/lang/load_text.h"
#include "core/lang/text_format.h"

namespace kestrova {

int FeedResult::Code() const {
    switch (Failure) {
        case FeedFailure::None:
            return NewArticles;
        case FeedFailure::CannotWrite:
        case FeedFailure::Internal:
            return -1;
        default:
            return -2;
    }
}

FeedResult FeedResult::Failed(FeedFailure failure) {
    FeedResult result;
    result.Failure = failure;
    return result;
}

FeedResult FeedResult::Added(int newArticles) {
    FeedResult result;
    result.NewArticles = newArticles;
    return result;
}

std::string FeedFailureReason(const FeedResult& result) {
    switch (result.Failure) {
        case FeedFailure::None:
            return {};
        case FeedFailure::HttpStatus:
            return FormatLoadedText(14020, "HTTP-Status %d", {result.HttpStatus});
        case FeedFailure::TimedOut:
            return LoadText(14021, "Zeitüberschreitung");
        case FeedFailure::Unreachable:
            return result.Detail.empty()
                       ? LoadText(14022, "Server nicht erreichbar")
                       : LoadText(14022, "Server nicht erreichbar") + " (" + result.Detail + ")";
        case FeedFailure::NotAllowed:
            return LoadText(14023, "Nur http- und https-Adressen sind erlaubt");
        case FeedFailure::TooLarge:
            return LoadText(14024, "Zu groß");
        case FeedFailure::NotWellFormed:
            if (!result.Detail.empty()) {
                return result.Detail;  // the reader's own words, with the line
            }
            return result.Line > 0
                       ? FormatLoadedText(14025, "Nicht wohlgeformt in Zeile %d", {result.Line})
                       : LoadText(14026, "Nicht wohlgeformt");
        case FeedFailure::NotAFeed:
            return result.Detail.empty() ? LoadText(14027, "Kein Feed") : result.Detail;
        case FeedFailure::CannotWrite:
            return LoadText(14028, "Kann nicht geschrieben werden");
        case FeedFailure::Aborted:
            return LoadText(14029, "Abgebrochen");
        case FeedFailure::Internal:
            return LoadText(14030, "Interner Fehler");
        case FeedFailure::RedirectLoop:
            return LoadText(13100, "Weiterleitungsschleife");
        case FeedFailure::HeaderTooLarge:
            return LoadText(13101, "Antwortkopf zu groß");
    }
    return {};
}

std::string FeedResultNote(const FeedResult& result) {
    if (!result.Succeeded() || result.ReadPartly.empty()) {
        return {};
    }
    return LoadText(16100, "teilweise gelesen") + ": " + result.ReadPartly;
}

}  // namespace kestrova
