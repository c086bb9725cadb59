/*
 * Maps a FeedResult to the integer the update run counts and to texts in the user's language, each
 * loaded by number with a German fallback. FeedFailureReason gives the short reason,
 * FeedFailureDetails the words of the downloader or parser, and FeedFailureText joins them;
 * FeedResultNote speaks only for a success that was read partly. ParseReaderFault takes apart the
 * reader's English reasons to recover a line number and the words worth showing.
 */
#include "core/fetch/feed_result.h"

#include "core/lang/load_text.h"
#include "core/lang/text_format.h"

namespace kestrova {

// None gives the count of new articles, CannotWrite and Internal give -1, and every other failure
// gives -2.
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

// NewArticles stays 0, so Code() is decided by the failure alone.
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

namespace {

// The reader's own words for a document it refused: "not well-formed at line 3: <what the
// parser said>", "not a feed (root element html)".
struct ReaderFault {
    int Line = 0;
    std::string Words;
};

ReaderFault ParseReaderFault(const std::string& reason) {
    ReaderFault fault;
    const std::string wellFormed = "not well-formed at line ";
    // rfind at position 0 only tests for the prefix.
    if (reason.rfind(wellFormed, 0) == 0) {
        std::size_t end = wellFormed.size();
        // Digits are taken only while Line is below 100000000, so at most one more digit follows
        // and the value stays within int.
        while (end < reason.size() && reason[end] >= '0' && reason[end] <= '9' &&
               fault.Line < 100000000) {
            fault.Line = fault.Line * 10 + (reason[end] - '0');
            ++end;
        }
        if (reason.compare(end, 2, ": ") == 0) {
            fault.Words = reason.substr(end + 2);
        }
        return fault;
    }
    // The npos test comes first, so an empty reason never reaches back(). "not a feed (root
    // element html)" gives Words "root element html"; a reason without a closing bracket is kept
    // whole.
    const std::size_t open = reason.find(" (");
    if (open != std::string::npos && reason.back() == ')') {
        fault.Words = reason.substr(open + 2, reason.size() - open - 3);
        return fault;
    }
    fault.Words = reason;
    return fault;
}

std::string NotWellFormedReason(int line) {
    return line > 0 ? FormatLoadedText(14025, "Nicht wohlgeformt in Zeile %d", {line})
                    : LoadText(14026, "Nicht wohlgeformt");
}

std::string DetailsLine(const std::string& details) {
    return FormatLoadedText(20182, "Details: %s", {details});
}

// Any fault not listed, None included, gets the general "not reachable" text.
std::string UnreachableReason(DownloadFault fault) {
    switch (fault) {
        case DownloadFault::HostNotFound:
            return LoadText(20177, "Servername nicht gefunden");
        case DownloadFault::CannotConnect:
            return LoadText(20178, "Keine Verbindung zum Server möglich");
        case DownloadFault::Tls:
            return LoadText(20179, "Sichere Verbindung (TLS) fehlgeschlagen");
        case DownloadFault::BrokenTransfer:
            return LoadText(20180, "Übertragung abgebrochen");
        case DownloadFault::CannotStore:
            return LoadText(20181, "Antwort konnte nicht gespeichert werden");
        default:
            return LoadText(14022, "Server nicht erreichbar");
    }
}

}  // namespace

std::string FeedFailureReason(const FeedResult& result) {
    switch (result.Failure) {
        case FeedFailure::None:
            return {};
        case FeedFailure::HttpStatus:
            return FormatLoadedText(14020, "HTTP-Status %d", {result.HttpStatus});
        case FeedFailure::TimedOut:
            return LoadText(14021, "Zeitüberschreitung");
        case FeedFailure::Unreachable:
            return UnreachableReason(result.Fault);
        case FeedFailure::NotAllowed:
            return LoadText(14023, "Nur http- und https-Adressen sind erlaubt");
        case FeedFailure::TooLarge:
            return LoadText(14024, "Zu groß");
        case FeedFailure::NotWellFormed:
            // The stored line wins; otherwise the line is read from Detail, and when both are 0
            // the text without a line is used.
            return NotWellFormedReason(result.Line > 0 ? result.Line
                                                       : ParseReaderFault(result.Detail).Line);
        case FeedFailure::NotAFeed:
            return LoadText(14027, "Kein Feed");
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
    // Reached only for a value outside the enumerators.
    return {};
}

std::string FeedFailureDetails(const FeedResult& result) {
    switch (result.Failure) {
        case FeedFailure::Unreachable:
        case FeedFailure::CannotWrite:
        case FeedFailure::Internal:
            return result.Detail;
        case FeedFailure::NotWellFormed:
        case FeedFailure::NotAFeed:
            // Only the parser's words are kept, because the reason already shows the line or says
            // "not a feed".
            return ParseReaderFault(result.Detail).Words;
        default:
            // The reason says all there is: a status, a limit of our own.
            return {};
    }
}

std::string FeedFailureText(const FeedResult& result) {
    std::string text = FeedFailureReason(result);
    if (const std::string details = FeedFailureDetails(result); !details.empty()) {
        text += "\n" + DetailsLine(details);
    }
    return text;
}

std::string FeedResultNote(const FeedResult& result) {
    // A failure or a fully read success has no note.
    if (!result.Succeeded() || result.ReadPartly.empty()) {
        return {};
    }
    const ReaderFault fault = ParseReaderFault(result.ReadPartly);
    std::string note =
        LoadText(16100, "teilweise gelesen") + ": " + NotWellFormedReason(fault.Line);
    if (!fault.Words.empty()) {
        note += "\n" + DetailsLine(fault.Words);
    }
    return note;
}

}  // namespace kestrova
