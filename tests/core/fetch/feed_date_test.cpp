#include "core/fetch/feed_date.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

struct DateCase {
    const char* What;
    std::string Input;
    std::string Expected;
};

class CleanFeedDateCases : public testing::TestWithParam<DateCase> {};

TEST_P(CleanFeedDateCases, GivesTheNormalisedText) {
    EXPECT_EQ(CleanFeedDate(GetParam().Input), GetParam().Expected) << GetParam().What;
}

INSTANTIATE_TEST_SUITE_P(
    CleanFeedDate, CleanFeedDateCases,
    testing::Values(
        DateCase{"rfc822 with GMT", "Wed, 15 Jun 2005 14:30:00 GMT", "15 JUN 2005 14:30:00"},
        DateCase{"rfc822 with a negative zone", "Wed, 15 Jun 2005 14:30:00 -0500",
                 "15 JUN 2005 14:30:00"},
        DateCase{"rfc822 with a positive zone", "Wed, 15 Jun 2005 14:30:00 +0200",
                 "15 JUN 2005 14:30:00 +0200"},
        DateCase{"iso 8601", "2005-06-15T14:30:00Z", "2005-06-15T14:30:00Z"},
        DateCase{"iso 8601 in lower case", "2005-06-15t14:30:00z", "2005-06-15T14:30:00Z"},
        DateCase{"iso 8601 with an offset with colon", "2005-06-15T14:30:00-05:00",
                 "2005-06-15T14:30:00-05:00"},
        DateCase{"iso 8601 with an offset without colon loses a second digit too",
                 "2005-06-15T14:30:00-0500", "2005-06-15T14:30:0"},
        DateCase{"PST", "Tue, 14 Jun 2005 09:00:00 PST", "14 JUN 2005 09:00:00"},
        DateCase{"BST", "Thu, 16 Jun 2005 09:00:00 BST", "16 JUN 2005 09:00:00"},
        DateCase{"EST", "Fri, 17 Jun 2005 09:00:00 EST", "17 JUN 2005 09:00:00"},
        DateCase{"weekday and zone in lower case", "sun, 19 jun 2005 10:00:00 gmt",
                 "19 JUN 2005 10:00:00"},
        DateCase{"Sat", "Sat, 18 Jun 2005 10:00:00", "18 JUN 2005 10:00:00"},
        DateCase{"Mon with a zero zone", "Mon, 20 Jun 2005 08:00:00 +0000",
                 "20 JUN 2005 08:00:00 +0000"},
        DateCase{"CEST ends in a lone C", "Wed, 15 Jun 2005 14:30:00 CEST",
                 "15 JUN 2005 14:30:00 C"},
        DateCase{"EDT stays", "Wed, 15 Jun 2005 14:30:00 EDT", "15 JUN 2005 14:30:00 EDT"},
        DateCase{"CET stays", "Wed, 15 Jun 2005 14:30:00 CET", "15 JUN 2005 14:30:00 CET"},
        DateCase{"zone letters inside a word", "Best of 2005", "B OF 2005"},
        DateCase{"zone words go in order, so a later one may form from a cut", "1 GBSTMT", "1"},
        DateCase{"one scan per word: letters joined by its own cut stay", "1 BBSTST", "1 BST"},
        DateCase{"weekday without comma stays", "Wed 15 Jun 2005 14:30:00",
                 "WED 15 JUN 2005 14:30:00"},
        DateCase{"weekday of another language stays", "Mi, 15 Jun 2005 14:30:00",
                 "MI, 15 JUN 2005 14:30:00"},
        DateCase{"non-ascii letters keep their bytes", "mi\xc3\xa9, 15 jun 2005",
                 "MI\xc3\xa9, 15 JUN 2005"},
        DateCase{"surrounding white space", " \t15 Jun 2005\r\n", "15 JUN 2005"},
        DateCase{"white space left by the zone cut", "15 Jun 2005  -0500", "15 JUN 2005"},
        DateCase{"day-month-year with hyphens", "15-06-2005", "15-0"},
        DateCase{"bare year", "2005", ""}, DateCase{"bare year with white space", " 2005 ", ""},
        DateCase{"minus and four characters", "-0500", ""},
        DateCase{"nothing kept when the dash is second", "a-bcde", ""},
        DateCase{"one character kept when the dash is third", "ab-cdef", "A"},
        DateCase{"empty", "", ""}));

}  // namespace
}  // namespace kestrova
