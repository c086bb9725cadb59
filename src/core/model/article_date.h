#pragma once

#include <ctime>
#include <optional>
#include <string_view>

namespace kestrova {

// Where a date text comes from decides how it is read.
enum class DateTextSource {
    // As a feed wrote it: the variants feeds write are read too ("Wed. 15 Jun. 05",
    // "20050615", "2005-06", commas between the parts, a second of one digit or none, a zone
    // word or a blank before the zone of an ISO time), words after the date are ignored, and a
    // date without a zone is UTC.
    Feed,
    // As this program stored it: the whole text must be a date in one of the plain forms, and
    // the program's own stamp of undated articles ("2002-09-07 00:00:01" or without seconds:
    // a blank for the "T", no zone) is local time. Other dates without a zone are UTC.
    Store,
};

// The moment a date text names, in seconds since 1970 (UTC), or nothing when the text is not
// a date this program can read. Both sources read RFC 822 dates with or without weekday,
// seconds and zone ("Sat, 07 Sep 2002 00:00:01 GMT", "07 SEP 2002 00:00:01", "... +0200",
// "... EDT", a two-digit year counting from 1950) and ISO 8601 dates ("2002-09-07T00:00:01Z",
// "...+02:00", fractions, a bare "2002-09-07"), in any letter case, from the year 1900 on.
std::optional<std::time_t> ParseDateText(std::string_view text, DateTextSource source);

// The moment an article's stored date text stands for: the stored forms are RFC 822 and ISO
// 8601 dates, the upper-case texts that earlier versions kept ("07 SEP 2002 00:00:01", "...
// C" where the clean-up cut "CEST" short) and the program's own local stamp.
std::optional<std::time_t> ParseArticleDate(std::string_view text);

}  // namespace kestrova
