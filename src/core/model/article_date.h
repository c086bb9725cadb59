#pragma once

#include <ctime>
#include <optional>
#include <string_view>

namespace kestrova {

// The moment an article's stored date text stands for, in seconds since 1970 (UTC), or
// nothing when the text is not a date this program can read. It reads the forms the store
// holds: RFC 822 dates with or without weekday and zone ("Sat, 07 Sep 2002 00:00:01 GMT",
// "07 SEP 2002 00:00:01", "... +0200", "... EDT"), ISO 8601 ("2002-09-07T00:00:01Z",
// "...+02:00", a bare "2002-09-07"), and the program's own local stamp of undated articles
// ("2002-09-07 00:00:01" or without seconds). Letter case does not matter. A date without
// a zone counts as UTC, except the program's own stamp, which is local time.
std::optional<std::time_t> ParseArticleDate(std::string_view text);

}  // namespace kestrova
