#include "core/model/article_date.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "core/model/text_utils.h"

namespace kestrova {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";
// Feeds also write commas between the parts: "Wed, 15 Jun, 2005".
constexpr std::string_view kFeedBlanks = " \t\r\n\f\v,";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A cursor over the date text; what fails to be read is left where it was.
class DateReader {
  public:
    DateReader(std::string_view text, std::string_view blanks) : text_(text), blanks_(blanks) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    void SkipBlanks() {
        while (!AtEnd() && blanks_.find(Peek()) != std::string_view::npos) {
            ++pos_;
        }
    }
    bool Take(char c) {
        if (AtEnd() || Peek() != c) {
            return false;
        }
        ++pos_;
        return true;
    }
    // Between `minDigits` and `maxDigits` digits; nothing when there are fewer.
    std::optional<int> Number(std::size_t minDigits, std::size_t maxDigits) {
        std::size_t count = 0;
        int value = 0;
        while (count < maxDigits && pos_ + count < text_.size() && IsDigit(text_[pos_ + count])) {
            value = value * 10 + (text_[pos_ + count] - '0');
            ++count;
        }
        if (count < minDigits) {
            return std::nullopt;
        }
        pos_ += count;
        lastDigits_ = count;
        return value;
    }
    // How many digits the last Number read.
    std::size_t LastDigits() const { return lastDigits_; }
    void SkipDigits() {
        while (IsDigit(Peek())) {
            ++pos_;
        }
    }
    // A run of ASCII letters, upper-cased.
    std::string Word() {
        std::string word;
        while (IsLetter(Peek())) {
            word += static_cast<char>(Peek() >= 'a' ? Peek() - 'a' + 'A' : Peek());
            ++pos_;
        }
        return word;
    }

  private:
    std::string_view text_;
    std::string_view blanks_;
    std::size_t pos_ = 0;
    std::size_t lastDigits_ = 0;
};

struct CivilTime {
    int Year = 0;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int OffsetMinutes = 0;  // east of UTC
    bool Local = false;     // the program's own stamp
};

std::optional<std::time_t> ToMoment(const CivilTime& civil) {
    if (civil.Year < 1900 || civil.Year > 9999 || civil.Month < 1 || civil.Month > 12 ||
        civil.Day < 1 || civil.Day > 31 || civil.Hour > 24 || civil.Minute > 59 ||
        civil.Second > 60) {
        return std::nullopt;
    }
    std::tm parts{};
    parts.tm_year = civil.Year - 1900;
    parts.tm_mon = civil.Month - 1;
    parts.tm_mday = civil.Day;
    parts.tm_hour = civil.Hour;
    parts.tm_min = civil.Minute;
    parts.tm_sec = civil.Second;
    if (civil.Local) {
        parts.tm_isdst = -1;
        const std::time_t local = std::mktime(&parts);
        return local == static_cast<std::time_t>(-1) ? std::nullopt : std::optional(local);
    }
    return ::timegm(&parts) - static_cast<std::time_t>(civil.OffsetMinutes) * 60;
}

// Zone names of RFC 822 and the common ones beyond it; unknown words (and what the clean-up
// of earlier versions left of a name, such as the "C" of "CEST") count as UTC.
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

// "+0200", "-05:00", "+02"; nothing is taken without a sign and two digits.
std::optional<int> NumericZone(DateReader& reader) {
    DateReader start = reader;
    const int sign = reader.Take('+') ? 1 : reader.Take('-') ? -1 : 0;
    const std::optional<int> hours = sign == 0 ? std::nullopt : reader.Number(2, 2);
    if (!hours) {
        reader = start;
        return std::nullopt;
    }
    reader.Take(':');
    const int minutes = reader.Number(2, 2).value_or(0);
    return sign * (*hours * 60 + minutes);
}

// A numeric zone or a zone word, after blanks.
int ReadZone(DateReader& reader) {
    reader.SkipBlanks();
    if (const std::optional<int> minutes = NumericZone(reader)) {
        return *minutes;
    }
    return ZoneWordMinutes(reader.Word());
}

// hh:mm[:ss][.fff]; fractions do not matter for display. A feed's seconds may have one
// digit or none ("14:30:"); a stored text always has two.
bool ReadClock(DateReader& reader, DateTextSource source, CivilTime& civil) {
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
        const std::optional<int> second = reader.Number(source == DateTextSource::Feed ? 0 : 2, 2);
        if (!second) {
            return false;
        }
        civil.Second = *second;
    }
    if (reader.Take('.') || reader.Take(',')) {
        reader.SkipDigits();
    }
    return true;
}

// Words after a feed's date are ignored; a stored text is a date as a whole or none.
std::optional<CivilTime> Finish(const DateReader& reader, DateTextSource source,
                                const CivilTime& civil) {
    if (source == DateTextSource::Store && !reader.AtEnd()) {
        return std::nullopt;
    }
    return civil;
}

// 2005-06-15T14:30:00Z, 2005-06-15T16:30:00+02:00, 2005-06-15, the own stamp
// 2005-06-15 14:30:00; from feeds also 20050615, 2005-06 and 2005-06-15 14:30:00 GMT.
std::optional<CivilTime> ReadIsoDate(std::string_view text, DateTextSource source) {
    const bool feed = source == DateTextSource::Feed;
    DateReader reader(text, feed ? kFeedBlanks : kWhiteSpace);
    CivilTime civil;
    const std::optional<int> year = reader.Number(4, 4);
    if (!year) {
        return std::nullopt;
    }
    civil.Year = *year;
    const bool dashed = reader.Take('-');
    const std::optional<int> month = dashed || feed ? reader.Number(2, 2) : std::nullopt;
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
    } else if (!feed || IsDigit(reader.Peek())) {
        // "2005-0615" is no month followed by words: it names no date at all.
        return std::nullopt;
    }
    const bool withT = reader.Take('T') || reader.Take('t');
    const bool blankForT = !withT && reader.Take(' ');
    if (withT || blankForT) {
        if (!ReadClock(reader, source, civil)) {
            return std::nullopt;
        }
        if (feed) {
            civil.OffsetMinutes = ReadZone(reader);
        } else if (blankForT) {
            civil.Local = true;
        } else if (!reader.Take('Z') && !reader.Take('z')) {
            civil.OffsetMinutes = NumericZone(reader).value_or(0);
        }
    }
    return Finish(reader, source, civil);
}

// [Wed,] 15 Jun 2005 [14:30[:00]] [GMT|+0200]; a two-digit year counts from 1950.
std::optional<CivilTime> ReadRfc822Date(std::string_view text, DateTextSource source) {
    const bool feed = source == DateTextSource::Feed;
    DateReader reader(text, feed ? kFeedBlanks : kWhiteSpace);
    CivilTime civil;
    reader.SkipBlanks();
    if (!IsDigit(reader.Peek())) {  // the weekday
        const bool named = !reader.Word().empty();
        if (feed) {
            reader.Take('.');
        } else if (named) {
            reader.Take(',');
        }
        reader.SkipBlanks();
    }
    const std::optional<int> day = reader.Number(1, 2);
    if (!day) {
        return std::nullopt;
    }
    civil.Day = *day;
    reader.SkipBlanks();
    reader.Take('-');
    const std::optional<int> month = MonthNumber(reader.Word());
    if (!month) {
        return std::nullopt;
    }
    civil.Month = *month;
    if (feed) {
        reader.Take('.');
    }
    reader.Take('-');
    reader.SkipBlanks();
    const std::optional<int> year = reader.Number(2, 4);
    if (!year) {
        return std::nullopt;
    }
    const bool twoDigits = reader.LastDigits() == 2;
    civil.Year = !twoDigits ? *year : *year < 50 ? 2000 + *year : 1900 + *year;
    reader.SkipBlanks();
    if (!reader.AtEnd()) {
        if (!ReadClock(reader, source, civil)) {
            return std::nullopt;
        }
        civil.OffsetMinutes = ReadZone(reader);
    }
    return Finish(reader, source, civil);
}

}  // namespace

std::optional<std::time_t> ParseDateText(std::string_view text, DateTextSource source) {
    const std::string_view trimmed = Trim(text, kWhiteSpace);
    std::optional<CivilTime> civil = ReadIsoDate(trimmed, source);
    if (!civil) {
        civil = ReadRfc822Date(trimmed, source);
    }
    return civil ? ToMoment(*civil) : std::nullopt;
}

std::optional<std::time_t> ParseArticleDate(std::string_view text) {
    return ParseDateText(text, DateTextSource::Store);
}

}  // namespace kestrova
