#include "core/model/article_date.h"

#include <array>
#include <cctype>
#include <string>

namespace kestrova {
namespace {

// A small reader over the text: each Take function consumes on success only.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    void SkipSpaces() {
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(Peek()))) {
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
    // Between `minDigits` and `maxDigits` decimal digits.
    bool TakeNumber(int minDigits, int maxDigits, int& value) {
        std::size_t end = pos_;
        value = 0;
        while (end < text_.size() && end - pos_ < static_cast<std::size_t>(maxDigits) &&
               std::isdigit(static_cast<unsigned char>(text_[end]))) {
            value = value * 10 + (text_[end] - '0');
            ++end;
        }
        if (end - pos_ < static_cast<std::size_t>(minDigits)) {
            return false;
        }
        pos_ = end;
        return true;
    }
    // A run of letters, upper-cased.
    std::string TakeWord() {
        std::string word;
        while (!AtEnd() && std::isalpha(static_cast<unsigned char>(Peek()))) {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(Peek())));
            ++pos_;
        }
        return word;
    }
    std::size_t Position() const { return pos_; }
    void Reset(std::size_t position) { pos_ = position; }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

struct Fields {
    int Year = 0;
    int Month = 0;  // 1 to 12
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int OffsetMinutes = 0;  // east of UTC
    bool Local = false;
};

bool Valid(const Fields& f) {
    return f.Year >= 1900 && f.Year <= 9999 && f.Month >= 1 && f.Month <= 12 && f.Day >= 1 &&
           f.Day <= 31 && f.Hour >= 0 && f.Hour <= 24 && f.Minute >= 0 && f.Minute <= 59 &&
           f.Second >= 0 && f.Second <= 60;
}

int MonthNumber(const std::string& word) {
    static constexpr std::array<const char*, 12> kMonths = {
        "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (word.size() < 3) {
        return 0;
    }
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (word.compare(0, 3, kMonths[i]) == 0) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// "+0200", "-05:00", "+02"; false when there is no sign.
bool TakeNumericZone(Reader& in, int& offsetMinutes) {
    const std::size_t start = in.Position();
    int sign = 0;
    if (in.Take('+')) {
        sign = 1;
    } else if (in.Take('-')) {
        sign = -1;
    } else {
        return false;
    }
    int hours = 0;
    int minutes = 0;
    if (!in.TakeNumber(2, 2, hours)) {
        in.Reset(start);
        return false;
    }
    in.Take(':');
    if (!in.TakeNumber(2, 2, minutes)) {
        minutes = 0;
    }
    offsetMinutes = sign * (hours * 60 + minutes);
    return true;
}

// Zone names of North America and Europe; other letters (or what the light clean-up left of
// a name) count as UTC.
int NamedZoneMinutes(const std::string& word) {
    struct Zone {
        const char* Name;
        int Hours;
    };
    static constexpr Zone kZones[] = {{"EST", -5}, {"EDT", -4}, {"CST", -6}, {"CDT", -5},
                                      {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7},
                                      {"CET", 1},  {"CEST", 2}, {"BST", 1}};
    for (const Zone& zone : kZones) {
        if (word == zone.Name) {
            return zone.Hours * 60;
        }
    }
    return 0;
}

bool TakeTime(Reader& in, Fields& f) {
    if (!in.TakeNumber(1, 2, f.Hour) || !in.Take(':') || !in.TakeNumber(2, 2, f.Minute)) {
        return false;
    }
    if (in.Take(':') && !in.TakeNumber(2, 2, f.Second)) {
        return false;
    }
    if (in.Take('.') || in.Take(',')) {
        int fraction = 0;
        in.TakeNumber(1, 9, fraction);  // fractions of a second do not matter for display
    }
    return true;
}

// "[Sat,] 07 Sep 2002 [00:00[:01]] [zone]"
bool ReadRfc822(std::string_view text, Fields& f) {
    Reader in(text);
    in.SkipSpaces();
    const std::size_t start = in.Position();
    if (!in.TakeWord().empty()) {
        in.Take(',');
        in.SkipSpaces();
    } else {
        in.Reset(start);
    }
    if (!in.TakeNumber(1, 2, f.Day)) {
        return false;
    }
    in.SkipSpaces();
    in.Take('-');
    f.Month = MonthNumber(in.TakeWord());
    in.Take('-');
    in.SkipSpaces();
    const std::size_t yearStart = in.Position();
    if (f.Month == 0 || !in.TakeNumber(2, 4, f.Year)) {
        return false;
    }
    if (in.Position() - yearStart == 2) {
        f.Year += f.Year < 50 ? 2000 : 1900;
    }
    in.SkipSpaces();
    if (in.AtEnd()) {
        return true;
    }
    if (!TakeTime(in, f)) {
        return false;
    }
    in.SkipSpaces();
    if (!TakeNumericZone(in, f.OffsetMinutes)) {
        f.OffsetMinutes = NamedZoneMinutes(in.TakeWord());
    }
    in.SkipSpaces();
    return in.AtEnd();
}

// "2002-09-07[Thh:mm[:ss[.fff]]][Z|+hh:mm]" and the own stamp "2002-09-07 hh:mm[:ss]".
bool ReadIso8601(std::string_view text, Fields& f) {
    Reader in(text);
    in.SkipSpaces();
    if (!in.TakeNumber(4, 4, f.Year) || !in.Take('-') || !in.TakeNumber(2, 2, f.Month) ||
        !in.Take('-') || !in.TakeNumber(2, 2, f.Day)) {
        return false;
    }
    if (in.Take('T') || in.Take('t')) {
        if (!TakeTime(in, f)) {
            return false;
        }
        if (!in.Take('Z') && !in.Take('z')) {
            TakeNumericZone(in, f.OffsetMinutes);
        }
    } else if (in.Take(' ')) {
        if (!TakeTime(in, f)) {
            return false;
        }
        f.Local = true;
    }
    in.SkipSpaces();
    return in.AtEnd();
}

}  // namespace

std::optional<std::time_t> ParseArticleDate(std::string_view text) {
    Fields f;
    if (!ReadIso8601(text, f)) {
        f = Fields{};
        if (!ReadRfc822(text, f)) {
            return std::nullopt;
        }
    }
    if (!Valid(f)) {
        return std::nullopt;
    }
    std::tm parts{};
    parts.tm_year = f.Year - 1900;
    parts.tm_mon = f.Month - 1;
    parts.tm_mday = f.Day;
    parts.tm_hour = f.Hour;
    parts.tm_min = f.Minute;
    parts.tm_sec = f.Second;
    if (f.Local) {
        parts.tm_isdst = -1;
        const std::time_t local = std::mktime(&parts);
        return local == static_cast<std::time_t>(-1) ? std::nullopt : std::optional(local);
    }
    return ::timegm(&parts) - static_cast<std::time_t>(f.OffsetMinutes) * 60;
}

}  // namespace kestrova
