#include "core/fetch/feed_date.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "core/model/article_date.h"
#include "core/model/text_utils.h"
#include "core/model/time_format.h"

namespace kestrova {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";

// Every occurrence found in one left-to-right scan; letters that only meet after a cut are
// not cut again.
void RemoveAll(std::string& text, std::string_view word) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(word); found != std::string::npos;
         found = text.find(word, start)) {
        result.append(text, start, found - start);
        start = found + word.size();
    }
    result.append(text, start, std::string::npos);
    text = std::move(result);
}

void UpperCaseAscii(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

}  // namespace

std::optional<std::time_t> ParseFeedDate(std::string_view text) {
    return ParseDateText(text, DateTextSource::Feed);
}

std::string NormalizeFeedDate(std::string_view text) {
    if (const std::optional<std::time_t> moment = ParseFeedDate(text)) {
        return FormatLocalTime(*moment, kSecondStampFormat);
    }
    return std::string(Trim(text, kWhiteSpace));
}

std::string CleanFeedDate(std::string text) {
    UpperCaseAscii(text);

    // Plain substring cuts, in this order: "CEST" loses its "EST" and ends as a lone "C".
    static constexpr std::array<std::string_view, 4> kZoneWords = {"BST", "GMT", "PST", "EST"};
    for (std::string_view zone : kZoneWords) {
        RemoveAll(text, zone);
    }
    static constexpr std::array<std::string_view, 7> kWeekdays = {"MON,", "TUE,", "WED,", "THU,",
                                                                  "FRI,", "SAT,", "SUN,"};
    for (std::string_view weekday : kWeekdays) {
        RemoveAll(text, weekday);
    }

    text = std::string(Trim(text, kWhiteSpace));

    // A trailing " -0500" is a minus and four characters after the last "-", and the blank
    // before it goes too. The rule looks only at lengths, so "15-06-2005" keeps "15-0" and a
    // bare four-character year (no "-" at all, position -1) loses everything.
    const std::ptrdiff_t length = static_cast<std::ptrdiff_t>(text.size());
    const std::size_t dash = text.rfind('-');
    const std::ptrdiff_t position =
        dash == std::string::npos ? -1 : static_cast<std::ptrdiff_t>(dash);
    if (length - position == 5) {
        const std::ptrdiff_t keep = position - 1;
        text.resize(keep < 1 ? 0 : static_cast<std::size_t>(keep));
        const std::size_t last = text.find_last_not_of(kWhiteSpace);
        text.resize(last == std::string::npos ? 0 : last + 1);
    }
    return text;
}

}  // namespace kestrova
