#pragma once

#include <ctime>
#include <string>

namespace kestrova {

// Time-stamp formats of the article files and pages.
inline constexpr const char* kMinuteStampFormat = "%Y-%m-%d %H:%M";
inline constexpr const char* kSecondStampFormat = "%Y-%m-%d %H:%M:%S";

// Formats a moment as local time with a strftime format.
std::string FormatLocalTime(std::time_t moment, const char* format);

// The current local time as "%Y-%m-%d %H:%M": the stamp of an article's first fetch.
std::string CurrentPullTime();

}  // namespace kestrova
