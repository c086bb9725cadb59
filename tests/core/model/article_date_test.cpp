#include "core/model/article_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kestrova {
namespace {

// 2002-09-07 00:00:01 UTC
constexpr std::time_t kSeptember7 = 1031356801;

struct DateCase {
    const char* What;
    const char* Text;
    std::optional<std::time_t> Expected;
};

class ParseArticleDateCases : public testing::TestWithParam<DateCase> {};

TEST_P(ParseArticleDateCases, GivesTheMoment) {
    EXPECT_EQ(ParseArticleDate(GetParam().Text), GetParam().Expected) << GetParam().What;
}

INSTANTIATE_TEST_SUITE_P(
    StoredForms, ParseArticleDateCases,
    testing::Values(
        DateCase{"rfc 822 as feeds send it", "Sat, 07 Sep 2002 00:00:01 GMT", kSeptember7},
        DateCase{"rfc 822 as stored after clean-up", "07 SEP 2002 00:00:01", kSeptember7},
        DateCase{"one-digit day, two-digit year", "7 Sep 02 00:00:01 GMT", kSeptember7},
        DateCase{"without seconds", "07 SEP 2002 00:00", kSeptember7 - 1},
        DateCase{"a numeric zone", "07 SEP 2002 02:00:01 +0200", kSeptember7},
        DateCase{"a named zone", "06 SEP 2002 20:00:01 EDT", kSeptember7},
        DateCase{"what the clean-up leaves of CEST", "07 SEP 2002 00:00:01 C", kSeptember7},
        DateCase{"full month name", "7 September 2002 00:00:01", kSeptember7},
        DateCase{"date only", "07 SEP 2002", kSeptember7 - 1},
        DateCase{"iso 8601 in UTC", "2002-09-07T00:00:01Z", kSeptember7},
        DateCase{"iso 8601 with fraction", "2002-09-07T00:00:01.250Z", kSeptember7},
        DateCase{"iso 8601 with offset", "2002-09-06T19:00:01-05:00", kSeptember7},
        DateCase{"iso 8601 date only", "2002-09-07", kSeptember7 - 1},
        DateCase{"cut short by the clean-up", "2005-06-15T14:30:0", std::nullopt},
        DateCase{"no date at all", "B OF 2005", std::nullopt}, DateCase{"empty", "", std::nullopt},
        DateCase{"month out of range", "2002-13-07T00:00:01Z", std::nullopt},
        DateCase{"trailing words", "07 SEP 2002 00:00:01 GMT and more", std::nullopt}));

TEST(ParseArticleDate, TheProgramsOwnStampIsLocalTime) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    EXPECT_EQ(ParseArticleDate("2002-09-07 02:00:01"), kSeptember7);  // summer time, UTC+2
    EXPECT_EQ(ParseArticleDate("2002-09-07 02:00"), kSeptember7 - 1);
    if (old) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

}  // namespace
}  // namespace kestrova
