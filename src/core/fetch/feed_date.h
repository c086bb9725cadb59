#pragma once

#include <string>

namespace kestrova {

// The light normalisation every feed date gets before it is stored as text: upper case, the
// zone words BST, GMT, PST and EST and the weekday prefixes ("WED,") cut out, a trailing
// numeric zone such as " -0500" dropped. Dates are never converted to calendar values; the
// result is what the article list shows.
std::string CleanFeedDate(std::string text);

}  // namespace kestrova
