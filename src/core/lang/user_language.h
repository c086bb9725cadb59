#pragma once

#include <cstdint>
#include <string_view>

namespace kestrova {

// The Windows language identifier (primary and sub-language) that language files carry in
// their header, for a POSIX locale name such as "de_DE.UTF-8". 0 when unknown.
std::uint16_t LanguageIdForLocale(std::string_view locale);

// The user's language from LC_ALL, LC_MESSAGES or LANG, the first one set.
std::uint16_t UserLanguageId();

}  // namespace kestrova
