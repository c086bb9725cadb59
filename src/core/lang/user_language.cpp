/*
 * Maps POSIX locale names to the language identifiers that language-file headers carry. The
 * language part and the country part of the name are looked up in a table where each language has
 * one default entry with an empty country and may also have regional entries. UserLanguageId
 * passes in the first non-empty locale variable.
 */
#include "core/lang/user_language.h"

#include <cstdlib>
#include <string>

namespace kestrova {
namespace {

struct LocaleId {
    std::string_view Language;
    std::string_view Country;  // empty: the language's default
    std::uint16_t Id;
};

// Language first with its default, then the regional variants.
constexpr LocaleId kLocaleIds[] = {
    {"de", "", 0x0407},   {"de", "DE", 0x0407}, {"de", "CH", 0x0807}, {"de", "AT", 0x0C07},
    {"de", "LU", 0x1007}, {"de", "LI", 0x1407}, {"en", "", 0x0409},   {"en", "US", 0x0409},
    {"en", "GB", 0x0809}, {"en", "AU", 0x0C09}, {"en", "CA", 0x1009}, {"en", "NZ", 0x1409},
    {"en", "IE", 0x1809}, {"fr", "", 0x040C},   {"fr", "FR", 0x040C}, {"fr", "BE", 0x080C},
    {"fr", "CA", 0x0C0C}, {"fr", "CH", 0x100C}, {"fr", "LU", 0x140C}, {"es", "", 0x0C0A},
    {"es", "ES", 0x0C0A}, {"es", "MX", 0x080A}, {"it", "", 0x0410},   {"it", "IT", 0x0410},
    {"it", "CH", 0x0810}, {"nl", "", 0x0413},   {"nl", "NL", 0x0413}, {"nl", "BE", 0x0813},
    {"pl", "", 0x0415},   {"ru", "", 0x0419},   {"pt", "", 0x0416},   {"pt", "BR", 0x0416},
    {"pt", "PT", 0x0816}, {"ja", "", 0x0411},   {"zh", "", 0x0804},   {"zh", "CN", 0x0804},
    {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04}, {"zh", "SG", 0x1004}, {"cs", "", 0x0405},
    {"da", "", 0x0406},   {"el", "", 0x0408},   {"fi", "", 0x040B},   {"hu", "", 0x040E},
    {"ko", "", 0x0412},   {"nb", "", 0x0414},   {"no", "", 0x0414},   {"sv", "", 0x041D},
    {"tr", "", 0x041F},
};

}  // namespace

std::uint16_t LanguageIdForLocale(std::string_view locale) {
    // language[_COUNTRY][.codeset][@modifier]
    const std::size_t end = locale.find_first_of(".@");
    // With no '.' or '@', end is npos and the whole name is kept: "de_DE.UTF-8" gives name
    // "de_DE", language "de", country "DE".
    const std::string_view name = locale.substr(0, end);
    const std::size_t underscore = name.find('_');
    const std::string_view language = name.substr(0, underscore);
    const std::string_view country =
        underscore == std::string_view::npos ? std::string_view() : name.substr(underscore + 1);
    std::uint16_t languageDefault = 0;
    // A regional match returns at once; otherwise the scan finishes and the default entry's
    // identifier stays. "de_BE" has no regional entry and gets the "de" default; a name with no
    // matching language, such as "C", gives 0.
    for (const LocaleId& entry : kLocaleIds) {
        if (entry.Language != language) {
            continue;
        }
        if (entry.Country.empty()) {
            languageDefault = entry.Id;
        } else if (entry.Country == country) {
            return entry.Id;
        }
    }
    return languageDefault;
}

std::uint16_t UserLanguageId() {
    // Checked in this order of precedence, and set but empty variables are skipped. The first
    // non-empty one decides even when its locale is unknown: it then gives 0 and no later variable
    // is tried.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return LanguageIdForLocale(value);
        }
    }
    return 0;
}

}  // namespace kestrova
