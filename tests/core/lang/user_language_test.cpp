/*
 * Tests how the user's interface language is found. LanguageIdForLocale maps a locale name to a
 * Windows language identifier, with 0 for anything it does not know. UserLanguageId takes the
 * locale from the first non-empty of LC_ALL, LC_MESSAGES and LANG and passes it through that
 * mapping.
 */
#include "core/lang/user_language.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/test_support.h"

namespace kestrova {
namespace {

// One locale name and the identifier it must map to.
struct LocaleCase {
    const char* locale;
    std::uint16_t id;
};

class LanguageIdForLocaleTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageIdForLocaleTest, GivesTheWindowsLanguageIdentifier) {
    const LocaleCase& c = GetParam();
    EXPECT_EQ(LanguageIdForLocale(c.locale), c.id) << '"' << c.locale << '"';
}

// The code set after "." and the modifier after "@" do not change the result, so
// "de_DE.ISO-8859-15@euro" gives the same 0x0407 as "de_DE". An empty language, as in "_DE", or a
// three-letter one, as in "deu", gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageIdForLocaleTest,
    testing::Values(
        // Language and country, with or without code set and modifier.
        LocaleCase{"de_DE.UTF-8", 0x0407}, LocaleCase{"de_DE", 0x0407},
        LocaleCase{"de_DE@euro", 0x0407}, LocaleCase{"de_DE.ISO-8859-15@euro", 0x0407},
        LocaleCase{"de_AT.UTF-8", 0x0C07}, LocaleCase{"de_CH.UTF-8", 0x0807},
        LocaleCase{"en_US.UTF-8", 0x0409}, LocaleCase{"en_GB.UTF-8", 0x0809},
        LocaleCase{"fr_FR.UTF-8", 0x040C}, LocaleCase{"es_ES.UTF-8", 0x0C0A},
        LocaleCase{"it_IT.UTF-8", 0x0410}, LocaleCase{"nl_NL.UTF-8", 0x0413},
        LocaleCase{"pl_PL.UTF-8", 0x0415}, LocaleCase{"ru_RU.UTF-8", 0x0419},
        LocaleCase{"pt_BR.UTF-8", 0x0416}, LocaleCase{"pt_PT.UTF-8", 0x0816},
        LocaleCase{"ja_JP.UTF-8", 0x0411}, LocaleCase{"zh_CN.UTF-8", 0x0804},
        LocaleCase{"zh_TW.UTF-8", 0x0404},
        // A language alone, or with a country the table does not list: the language's
        // default.
        LocaleCase{"de", 0x0407}, LocaleCase{"de_XX", 0x0407}, LocaleCase{"de_XX.UTF-8", 0x0407},
        LocaleCase{"en", 0x0409}, LocaleCase{"en_IN.UTF-8", 0x0409}, LocaleCase{"fr", 0x040C},
        LocaleCase{"es_AR.UTF-8", 0x0C0A}, LocaleCase{"pt", 0x0416}, LocaleCase{"zh", 0x0804},
        LocaleCase{"ru_UA.UTF-8", 0x0419}, LocaleCase{"de.UTF-8", 0x0407},
        // Unknown.
        LocaleCase{"C", 0}, LocaleCase{"C.UTF-8", 0}, LocaleCase{"POSIX", 0}, LocaleCase{"", 0},
        LocaleCase{"sr_RS@latin", 0}, LocaleCase{"xx_DE.UTF-8", 0}, LocaleCase{"_DE", 0},
        LocaleCase{"deu", 0}));

// An optional left empty stands for a variable that is not set, while an empty string is a
// variable set to nothing; id is the expected result.
struct EnvironmentCase {
    std::optional<std::string> lcAll;
    std::optional<std::string> lcMessages;
    std::optional<std::string> lang;
    std::uint16_t id;
};

TEST(UserLanguageId, TakesTheFirstSetOfLcAllLcMessagesAndLang) {
    const EnvironmentCase cases[] = {
        {"fr_FR.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8", 0x040C},
        {std::nullopt, "de_DE.UTF-8", "en_GB.UTF-8", 0x0407},
        {std::nullopt, std::nullopt, "en_GB.UTF-8", 0x0809},
        {"", "", "ja_JP.UTF-8", 0x0411},  // empty counts as not set
        {"", "it_IT.UTF-8", std::nullopt, 0x0410},
        {"C", "de_DE.UTF-8", "de_DE.UTF-8", 0},  // the first one set decides, known or not
        {std::nullopt, "POSIX", "de_DE.UTF-8", 0},
        {std::nullopt, std::nullopt, std::nullopt, 0},
        {"", "", "", 0},
    };
    for (const EnvironmentCase& c : cases) {
        // The trace prints the three values, so a failing case can be told apart from the other
        // eight.
        SCOPED_TRACE(testing::PrintToString(c.lcAll) + " " + testing::PrintToString(c.lcMessages) +
                     " " + testing::PrintToString(c.lang));
        // The three guards are built anew in each pass and destroyed at its end, so each case
        // starts from its own values rather than the previous case's.
        test::EnvVar lcAll("LC_ALL", c.lcAll);
        test::EnvVar lcMessages("LC_MESSAGES", c.lcMessages);
        test::EnvVar lang("LANG", c.lang);
        EXPECT_EQ(UserLanguageId(), c.id);
    }
}

}  // namespace
}  // namespace kestrova
