#include "core/fetch/feed_date.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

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

// A small cursor over the date text.
class DateReader {
  public:
    explicit DateReader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    void SkipSpaces() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == ',')) {
            ++pos_;
        }
    }
    bool Take(char c) {
        if (Peek() == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Up to `maxDigits` digits; nothing when there is none.
    std::optional<int> Number(std::size_t minDigits, std::size_t maxDigits) {
        std::size_t count = 0;
        int value = 0;
        while (count < maxDigits && !AtEnd() && Peek() >= '0' && Peek() <= '9') {
            value = value * 10 + (Peek() - '0');
            ++pos_;
            ++count;
        }
        if (count < minDigits) {
            return std::nullopt;
        }
        return value;
    }
    std::string Word() {
        std::string word;
        while (!AtEnd() && ((Peek() >= 'A' && Peek() <= 'Z') || (Peek() >= 'a' && Peek() <= 'z'))) {
            word += static_cast<char>(Peek() >= 'a' ? Peek() - 'a' + 'A' : Peek());
            ++pos_;
        }
        return word;
    }
    void SkipFraction() {
        if (Peek() == '.' || Peek() == ',') {
            ++pos_;
            while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
                ++pos_;
            }
        }
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

struct CivilTime {
    int Year = 0;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int OffsetMinutes = 0;  // east of UTC
};

std::optional<std::time_t> ToUtc(const CivilTime& civil) {
    if (civil.Year < 1970 || civil.Year > 9999 || civil.Month < 1 || civil.Month > 12 ||
        civil.Day < 1 || civil.Day > 31 || civil.Hour > 24 || civil.Minute > 59 ||
        civil.Second > 60) {
        return std::nullopt;
    }
    std::tm tm{};
    tm.tm_year = civil.Year - 1900;
    tm.tm_mon = civil.Month - 1;
    tm.tm_mday = civil.Day;
    tm.tm_hour = civil.Hour;
    tm.tm_min = civil.Minute;
    tm.tm_sec = civil.Second;
    return timegm(&tm) - static_cast<std::time_t>(civil.OffsetMinutes) * 60;
}

// "+0200", "-05:00", "+02"; the sign is read already.
std::optional<int> NumericZone(DateReader& reader, int sign) {
    const std::optional<int> hours = reader.Number(2, 2);
    if (!hours) {
        return std::nullopt;
    }
    reader.Take(':');
    const int minutes = reader.Number(2, 2).value_or(0);
    return sign * (*hours * 60 + minutes);
}

// Zone names of RFC 822 and the common ones beyond it; unknown words count as UTC.
int ZoneWordMinutes(const std::string& word) {
    static const std::array<std::pair<std::string_view, int>, 17> kZones = {{
        {"UT", 0},
        {"UTC", 0},
        {"GMT", 0},
        {"Z", 0},
        {"EST", -300},
        {"EDT", -240},
        {"CST", -360},
        {"CDT", -300},
        {"MST", -420},
        {"MDT", -360},
        {"PST", -480},
        {"PDT", -420},
        {"BST", 60},
        {"CET", 60},
        {"CEST", 120},
        {"MET", 60},
        {"MEST", 120},
    }};
    for (const auto& [name, minutes] : kZones) {
        if (word == name) {
            return minutes;
        }
    }
    return 0;
}

std::optional<int> MonthNumber(const std::string& word) {
    static constexpr std::array<std::string_view, 12> kMonths = {
        "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (word.size() < 3) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (std::string_view(word).substr(0, 3) == kMonths[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    return std::nullopt;
}

// hh:mm[:ss[.fff]] followed by an optional zone.
bool ReadClockAndZone(DateReader& reader, CivilTime& civil) {
    const std::optional<int> hour = reader.Number(1, 2);
    if (!hour || !reader.Take(':')) {
        return false;
    }
    const std::optional<int> minute = reader.Number(2, 2);
    if (!minute) {
        return false;
    }
    civil.Hour = *hour;
    civil.Minute = *minute;
    if (reader.Take(':')) {
        civil.Second = reader.Number(1, 2).value_or(0);
        reader.SkipFraction();
    }
    reader.SkipSpaces();
    if (reader.Take('+')) {
        civil.OffsetMinutes = NumericZone(reader, 1).value_or(0);
    } else if (reader.Take('-')) {
        civil.OffsetMinutes = NumericZone(reader, -1).value_or(0);
    } else {
        civil.OffsetMinutes = ZoneWordMinutes(reader.Word());
    }
    return true;
}

// 2005-06-15T14:30:00Z, 2005-06-15 14:30:00+02:00, 2005-06-15, 20050615T143000Z.
std::optional<std::time_t> ParseIsoDate(std::string_view text) {
    DateReader reader(text);
    CivilTime civil;
    const std::optional<int> year = reader.Number(4, 4);
    if (!year) {
        return std::nullopt;
    }
    civil.Year = *year;
    const bool dashed = reader.Take('-');
    const std::optional<int> month = reader.Number(2, 2);
    if (!month) {
        return std::nullopt;
    }
    civil.Month = *month;
    if (!dashed || reader.Take('-')) {
        const std::optional<int> day = reader.Number(2, 2);
        if (!day) {
            return std::nullopt;
        }
        civil.Day = *day;
    }
    if (reader.Take('T') || reader.Take('t') || reader.Take(' ')) {
        if (!ReadClockAndZone(reader, civil)) {
            return std::nullopt;
        }
    }
    return ToUtc(civil);
}

// [Wed,] 15 Jun 2005 14:30[:00] [GMT|+0200]; a two-digit year counts from 1950.
std::optional<std::time_t> ParseRfc822Date(std::string_view text) {
    DateReader reader(text);
    CivilTime civil;
    reader.SkipSpaces();
    if (!(reader.Peek() >= '0' && reader.Peek() <= '9')) {
        reader.Word();  // the weekday
        reader.Take('.');
        reader.SkipSpaces();
    }
    const std::optional<int> day = reader.Number(1, 2);
    if (!day) {
        return std::nullopt;
    }
    civil.Day = *day;
    reader.SkipSpaces();
    reader.Take('-');
    const std::optional<int> month = MonthNumber(reader.Word());
    if (!month) {
        return std::nullopt;
    }
    civil.Month = *month;
    reader.Take('.');
    reader.Take('-');
    reader.SkipSpaces();
    const std::optional<int> year = reader.Number(2, 4);
    if (!year) {
        return std::nullopt;
    }
    civil.Year = *year < 50 ? 2000 + *year : *year < 100 ? 1900 + *year : *year;
    reader.SkipSpaces();
    if (!reader.AtEnd() && !ReadClockAndZone(reader, civil)) {
        return std::nullopt;
    }
    return ToUtc(civil);
}

}  // namespace

std::optional<std::time_t> ParseFeedDate(std::string_view text) {
    const std::string_view trimmed = Trim(text, kWhiteSpace);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    if (std::optional<std::time_t> iso = ParseIsoDate(trimmed)) {
        return iso;
    }
    return ParseRfc822Date(trimmed);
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
