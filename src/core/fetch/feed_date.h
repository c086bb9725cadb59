#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// The light normalisation every feed date gets before it is stored as text: upper case, the
// zone words BST, GMT, PST and EST and the weekday prefixes ("WED,") cut out, a trailing
// numeric zone such as " -0500" dropped. Dates are never converted to calendar values; the
// result is what the article list shows.
std::string CleanFeedDate(std::string text);

// The moment a feed date names: RFC 822 dates of RSS ("Wed, 15 Jun 2005 14:30:00 GMT", with
// a zone word or a numeric zone, two-digit years, no seconds) and the ISO 8601 dates of Atom
// and Dublin Core ("2005-06-15T14:30:00Z", "+02:00", fractions, a date alone), read as
// ParseDateText reads a text from a feed. Nothing when the text is neither.
std::optional<std::time_t> ParseFeedDate(std::string_view text);

// The one form in which articles carry their date: local time "%Y-%m-%d %H:%M:%S", the form
// of an undated article's fetch time, so that all dates show and sort alike. A text that
// names no date the parser knows is kept as the feed wrote it, trimmed.
std::string NormalizeFeedDate(std::string_view text);

}  // namespace kestrova
