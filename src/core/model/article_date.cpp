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
    // A run of letters, upper-cased; the accented Latin letters of French, Spanish and
    // Portuguese month and day names ("févr.", "sáb") are read as their base letter.
    std::string Word() {
        std::string word;
        for (;;) {
            if (IsLetter(Peek())) {
                word += static_cast<char>(Peek() >= 'a' ? Peek() - 'a' + 'A' : Peek());
                ++pos_;
            } else if (const char base = AccentedBase(); base != '\0') {
                word += base;
                pos_ += 2;
            } else {
                return word;
            }
        }
    }
    // The position, to go back to when what follows turns out to be something else.
    std::size_t Position() const { return pos_; }
    void Restore(std::size_t position) { pos_ = position; }

  private:
    // The base letter of the UTF-8 Latin-1 letter at the cursor, or '\0'.
    char AccentedBase() const {
        if (pos_ + 1 >= text_.size() || static_cast<unsigned char>(text_[pos_]) != 0xC3) {
            return '\0';
        }
        // U+00C0-U+00FF without the case bit: À-Å, Æ, Ç, È-Ë, Ì-Ï, Ð, Ñ, Ò-Ö, ×, Ø, Ù-Ü.
        static constexpr std::string_view kBases = "AAAAAAACEEEEIIII-NOOOOO-OUUUU";
        const auto byte = static_cast<unsigned char>(text_[pos_ + 1]);
        const unsigned index = (byte - 0x80u) & 0x1Fu;
        if (byte < 0x80 || byte > 0xBF || index >= kBases.size() || kBases[index] == '-') {
            return '\0';
        }
        return kBases[index];
    }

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

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// A date that does not exist (31 February) is no date: taking it as 3 March would be a guess.
std::optional<std::time_t> ToMoment(const CivilTime& civil) {
    if (civil.Year < 1900 || civil.Year > 9999 || civil.Month < 1 || civil.Month > 12 ||
        civil.Day < 1 || civil.Day > DaysInMonth(civil.Year, civil.Month) || civil.Hour > 24 ||
        civil.Minute > 59 || civil.Second > 60) {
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

// Zone names of RFC 822 and those feeds write besides; where a name is used for more than
// one zone (CST, IST, AST) the one most feeds mean. Unknown words (and what the clean-up of
// earlier versions left of a name, such as the "C" of "CEST") count as UTC.
int ZoneWordMinutes(const std::string& word) {
    static constexpr std::pair<std::string_view, int> kZones[] = {
        {"UT", 0},      {"UTC", 0},     {"GMT", 0},     {"Z", 0},       {"WET", 0},
        {"WEST", 60},   {"BST", 60},    {"IST", 330},   {"CET", 60},    {"CEST", 120},
        {"MET", 60},    {"MEST", 120},  {"MEZ", 60},    {"MESZ", 120},  {"EET", 120},
        {"EEST", 180},  {"MSK", 180},   {"MSD", 240},   {"TRT", 180},   {"IDT", 180},
        {"EST", -300},  {"EDT", -240},  {"CST", -360},  {"CDT", -300},  {"MST", -420},
        {"MDT", -360},  {"PST", -480},  {"PDT", -420},  {"AKST", -540}, {"AKDT", -480},
        {"HST", -600},  {"HDT", -540},  {"AST", -240},  {"ADT", -180},  {"NST", -210},
        {"NDT", -150},  {"JST", 540},   {"KST", 540},   {"HKT", 480},   {"SGT", 480},
        {"PHT", 480},   {"AWST", 480},  {"WIB", 420},   {"WITA", 480},  {"WIT", 540},
        {"ICT", 420},   {"PKT", 300},   {"NPT", 345},   {"IRST", 210},  {"GST", 240},
        {"AEST", 600},  {"AEDT", 660},  {"ACST", 570},  {"ACDT", 630},  {"NZST", 720},
        {"NZDT", 780},  {"BRT", -180},  {"BRST", -120}, {"ART", -180},  {"CLT", -240},
        {"CLST", -180}, {"SAST", 120},  {"CAT", 120},   {"EAT", 180},   {"WAT", 60},
        {"MYT", 480},   {"AFT", 270},   {"UZT", 300},   {"BDT", 360},   {"CHST", 600},
        {"SST", -660},  {"HAST", -600}, {"AZT", 240},
    };
    for (const auto& [name, minutes] : kZones) {
        if (word == name) {
            return minutes;
        }
    }
    return 0;
}

// Month names as the feeds of English, French, Spanish, Portuguese and German sites write
// them, accents taken off.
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
    // Other languages by their names and any start of three letters or more that names one
    // month only: "juin" and "juil." but not "jui".
    static constexpr std::pair<std::string_view, int> kNames[] = {
        {"JANVIER", 1},   {"FEVRIER", 2},    {"AVRIL", 4},     {"MAI", 5},       {"JUIN", 6},
        {"JUILLET", 7},   {"AOUT", 8},       {"ENERO", 1},     {"ABRIL", 4},     {"AGOSTO", 8},
        {"SETIEMBRE", 9}, {"DICIEMBRE", 12}, {"JANEIRO", 1},   {"FEVEREIRO", 2}, {"MAIO", 5},
        {"SETEMBRO", 9},  {"OUTUBRO", 10},   {"DEZEMBRO", 12}, {"MAERZ", 3},     {"OKTOBER", 10},
        {"DEZEMBER", 12}, {"JANUAR", 1},     {"FEBRUAR", 2},   {"MARZ", 3},      {"JUNI", 6},
        {"JULI", 7},      {"AOU", 8},        {"FEV", 2},       {"ENE", 1},       {"ABR", 4},
        {"AVR", 4},       {"AGO", 8},        {"SET", 9},       {"OUT", 10},      {"DEZ", 12},
        {"DIC", 12},
    };
    std::optional<int> found;
    for (const auto& [name, month] : kNames) {
        if (name.substr(0, word.size()) == word) {
            if (found && *found != month) {
                return std::nullopt;
            }
            found = month;
        }
    }
    return found;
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

// The offset after "GMT" or "UTC": "+2", "+02:00", "-0530".
int OffsetAfterZoneWord(DateReader& reader) {
    const std::size_t start = reader.Position();
    const int sign = reader.Take('+') ? 1 : reader.Take('-') ? -1 : 0;
    const std::optional<int> hours = sign == 0 ? std::nullopt : reader.Number(1, 2);
    if (!hours) {
        reader.Restore(start);
        return 0;
    }
    int minutes = 0;
    if (reader.LastDigits() == 2 || reader.Peek() == ':') {
        reader.Take(':');
        minutes = reader.Number(2, 2).value_or(0);
    }
    return sign * (*hours * 60 + minutes);
}

// A numeric zone or a zone word, after blanks.
int ReadZone(DateReader& reader) {
    reader.SkipBlanks();
    if (const std::optional<int> minutes = NumericZone(reader)) {
        return *minutes;
    }
    const std::string word = reader.Word();
    if (word == "GMT" || word == "UTC" || word == "UT") {
        return OffsetAfterZoneWord(reader);
    }
    return ZoneWordMinutes(word);
}

// "AM" or "PM" after a feed's clock; nothing else is taken.
bool ReadMeridiem(DateReader& reader, CivilTime& civil) {
    const std::size_t start = reader.Position();
    reader.SkipBlanks();
    const std::string word = reader.Word();
    if ((word != "AM" && word != "PM") || civil.Hour < 1 || civil.Hour > 12) {
        reader.Restore(start);
        return word != "AM" && word != "PM";
    }
    civil.Hour = civil.Hour % 12 + (word == "PM" ? 12 : 0);
    return true;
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

// Skips `word` (upper case) and the blanks after it when it comes next.
void SkipWord(DateReader& reader, std::string_view word) {
    const std::size_t start = reader.Position();
    if (reader.Word() == word) {
        reader.SkipBlanks();
    } else {
        reader.Restore(start);
    }
}

// A dash and the word after it, when a word follows.
void SkipWordAfterDash(DateReader& reader) {
    const std::size_t start = reader.Position();
    if (!reader.Take('-') || reader.Word().empty()) {
        reader.Restore(start);
    }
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
            SkipWordAfterDash(reader);  // "quarta-feira"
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
    std::string monthWord = reader.Word();
    if (feed && monthWord == "DE") {  // "15 de junio de 2005"
        reader.SkipBlanks();
        monthWord = reader.Word();
    }
    const std::optional<int> month = MonthNumber(monthWord);
    if (!month) {
        return std::nullopt;
    }
    civil.Month = *month;
    if (feed) {
        reader.Take('.');
    }
    reader.Take('-');
    reader.SkipBlanks();
    if (feed) {
        SkipWord(reader, "DE");
    }
    const std::optional<int> year = reader.Number(2, 4);
    if (!year) {
        return std::nullopt;
    }
    const bool twoDigits = reader.LastDigits() == 2;
    civil.Year = !twoDigits ? *year : *year < 50 ? 2000 + *year : 1900 + *year;
    reader.SkipBlanks();
    if (!reader.AtEnd()) {
        if (!ReadClock(reader, source, civil) || (feed && !ReadMeridiem(reader, civil))) {
            return std::nullopt;
        }
        civil.OffsetMinutes = ReadZone(reader);
    }
    return Finish(reader, source, civil);
}

// Feeds of American sites: [Sat[,]] Dec 16[,] 2023 [02:02:33 [PM]] [zone], and the C
// library's Sat Dec 16 02:02:33 2023.
std::optional<CivilTime> ReadMonthFirstDate(std::string_view text) {
    DateReader reader(text, kFeedBlanks);
    CivilTime civil;
    reader.SkipBlanks();
    std::optional<int> month = MonthNumber(reader.Word());
    if (!month) {  // a weekday before it
        reader.Take('.');
        reader.SkipBlanks();
        month = MonthNumber(reader.Word());
    }
    if (!month) {
        return std::nullopt;
    }
    civil.Month = *month;
    reader.Take('.');
    reader.SkipBlanks();
    const std::optional<int> day = reader.Number(1, 2);
    if (!day) {
        return std::nullopt;
    }
    civil.Day = *day;
    reader.SkipBlanks();
    const std::size_t afterDay = reader.Position();
    if (reader.Number(1, 2) && reader.Peek() == ':') {  // the clock before the year
        reader.Restore(afterDay);
        if (!ReadClock(reader, DateTextSource::Feed, civil)) {
            return std::nullopt;
        }
        const int offset = ReadZone(reader);
        reader.SkipBlanks();
        const std::optional<int> year = reader.Number(4, 4);
        if (!year) {
            return std::nullopt;
        }
        civil.Year = *year;
        civil.OffsetMinutes = offset;
        return civil;
    }
    reader.Restore(afterDay);
    const std::optional<int> year = reader.Number(4, 4);
    if (!year) {
        return std::nullopt;
    }
    civil.Year = *year;
    reader.SkipBlanks();
    if (!reader.AtEnd()) {
        if (!ReadClock(reader, DateTextSource::Feed, civil) || !ReadMeridiem(reader, civil)) {
            return std::nullopt;
        }
        civil.OffsetMinutes = ReadZone(reader);
    }
    return civil;
}

}  // namespace

std::optional<std::time_t> ParseDateText(std::string_view text, DateTextSource source) {
    const std::string_view trimmed = Trim(text, kWhiteSpace);
    std::optional<CivilTime> civil = ReadIsoDate(trimmed, source);
    if (!civil) {
        civil = ReadRfc822Date(trimmed, source);
    }
    if (!civil && source == DateTextSource::Feed) {
        civil = ReadMonthFirstDate(trimmed);
    }
    return civil ? ToMoment(*civil) : std::nullopt;
}

std::optional<std::time_t> ParseArticleDate(std::string_view text) {
    return ParseDateText(text, DateTextSource::Store);
}

}  // namespace kestrova
