/*
 * Pins two layers of feed date handling with parameterised cases. CleanFeedDate is a text clean-up
 * whose exact output is fixed here byte for byte, including cases where its cuts take more than a
 * zone. ParseFeedDate turns the many date forms found in feeds into a UTC time_t, or into nothing.
 * NormalizeFeedDate then stores that moment as local time with seconds, or stores the trimmed text
 * when no date is named. The last test checks that ParseArticleDate reads the stored form back as
 * the same moment, so feed reading and the article list agree.
 */
#include "core/fetch/feed_date.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "core/model/article_date.h"
#include "core/model/text_utils.h"
#include "core/model/time_format.h"

namespace kestrova {
namespace {

// What labels a failing case. Input goes through CleanFeedDate and must equal Expected byte for
// byte.
struct DateCase {
    const char* What;
    std::string Input;
    std::string Expected;
};

class CleanFeedDateCases : public testing::TestWithParam<DateCase> {};

TEST_P(CleanFeedDateCases, GivesTheNormalisedText) {
    EXPECT_EQ(CleanFeedDate(GetParam().Input), GetParam().Expected) << GetParam().What;
}

// The cases fix these rules. ASCII letters are upper-cased and other bytes are kept. An English
// weekday is dropped only together with its comma. GMT, PST, BST and EST are cut wherever they
// occur, even inside a word, each in one pass in a fixed order, so cutting BST from GBSTMT leaves
// GMT for a later pass to remove. A minus followed by exactly four characters goes together with
// those four and the one character before it, so ab-cdef keeps only A. The rest is trimmed.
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

namespace kestrova {
namespace {

// Utc 0 marks text that names no date. Any other value, negative ones included, is the moment the
// text must parse to.
struct FeedDateCase {
    const char* Kind;
    const char* Text;
    std::time_t Utc;  // 0: names no date
};

// Zones are applied by arithmetic: 09:30 at -0500 and 16:30 at +0200 are both 14:30 UTC, so they
// share 1118845800. Text without a zone is read as UTC. A date alone gives midnight: 1118845800
// minus 14.5 hours (52200 seconds) is 1118793600.
class ParseFeedDateTest : public testing::TestWithParam<FeedDateCase> {};

// On a 12-hour clock, 12:02 AM is hour 0, so December 16, 2023 12:02 AM is that day's midnight
// plus 120 seconds, 1702684920. Both 02:02:33 PM with no zone and 9:02:33 AM EST give 14:02:33
// UTC, 1702735353. Hour 13 with PM is no date.
TEST_P(ParseFeedDateTest, ReadsTheFormsFeedsWrite) {
    const std::optional<std::time_t> moment = ParseFeedDate(GetParam().Text);
    // The two-digit year 69 lands in 1969: the 200 days before 1970 are 17280000 seconds, and
    // adding 14:30 gives -17227800. A day past the month's end is refused, while 29 February holds
    // in a leap year such as 2004.
    if (GetParam().Utc == 0) {
        EXPECT_FALSE(moment.has_value()) << GetParam().Kind;
        // An undated text is stored as it came, minus the white space around it. Cases that land
        // here include words, month 13, 2005-0615, and jui, which could begin juin or juillet;
        // juil. alone is read as July.
        EXPECT_EQ(NormalizeFeedDate(GetParam().Text), std::string(Trim(GetParam().Text)));
    } else {
        // ASSERT, because the next line dereferences moment and needs a value.
        ASSERT_TRUE(moment.has_value()) << GetParam().Kind;
        EXPECT_EQ(*moment, GetParam().Utc) << GetParam().Kind;
        // One form for all: local time with seconds, like an undated article's fetch time.
        EXPECT_EQ(NormalizeFeedDate(GetParam().Text),
                  FormatLocalTime(GetParam().Utc, kSecondStampFormat));
    }
}

// 1118845800 is 2005-06-15 14:30:00 UTC.
INSTANTIATE_TEST_SUITE_P(
    FeedDate, ParseFeedDateTest,
    testing::Values(
        FeedDateCase{"RFC 822 with GMT", "Wed, 15 Jun 2005 14:30:00 GMT", 1118845800},
        FeedDateCase{"negative numeric zone", "Wed, 15 Jun 2005 09:30:00 -0500", 1118845800},
        FeedDateCase{"positive numeric zone", "Wed, 15 Jun 2005 16:30:00 +0200", 1118845800},
        FeedDateCase{"zone word PDT", "Wed, 15 Jun 2005 07:30:00 PDT", 1118845800},
        FeedDateCase{"CEST, which the old cut left as a lone C", "Wed, 15 Jun 2005 16:30:00 CEST",
                     1118845800},
        FeedDateCase{"no weekday, no seconds", "15 Jun 2005 14:30 GMT", 1118845800},
        FeedDateCase{"two-digit year", "Wed, 15 Jun 05 14:30:00 GMT", 1118845800},
        FeedDateCase{"long month name", "15 June 2005 14:30:00 +0000", 1118845800},
        FeedDateCase{"ISO 8601 UTC", "2005-06-15T14:30:00Z", 1118845800},
        FeedDateCase{"ISO 8601 with offset", "2005-06-15T16:30:00+02:00", 1118845800},
        FeedDateCase{"ISO 8601 with fraction", "2005-06-15T14:30:00.250Z", 1118845800},
        FeedDateCase{"ISO 8601 without seconds", "2005-06-15T14:30Z", 1118845800},
        FeedDateCase{"a blank for the T", "2005-06-15 14:30:00", 1118845800},
        FeedDateCase{"date alone", "2005-06-15", 1118793600},
        FeedDateCase{"white space around", "  2005-06-15T14:30:00Z\n", 1118845800},
        FeedDateCase{"bare year", "2005", 0}, FeedDateCase{"words", "yesterday", 0},
        FeedDateCase{"impossible month", "2005-13-15T14:30:00Z", 0}, FeedDateCase{"empty", "", 0},
        FeedDateCase{"two-digit year before 1970", "Sun, 15 Jun 69 14:30:00 GMT", -17227800},
        FeedDateCase{"four-digit year below 100", "Wed, 15 Jun 0005 14:30:00 GMT", 0},
        FeedDateCase{"year and month running on into digits", "2005-0615", 0},
        FeedDateCase{"a fraction of a minute before the zone", "2005-06-15T16:30.5+02:00",
                     1118845800},
        FeedDateCase{"a line break between date and time", "Wed, 15 Jun 2005\n 14:30:00 GMT",
                     1118845800},
        // Zone words beyond RFC 822.
        FeedDateCase{"JST", "Wed, 15 Jun 2005 23:30:00 JST", 1118845800},
        FeedDateCase{"AEST", "Thu, 16 Jun 2005 00:30:00 AEST", 1118845800},
        FeedDateCase{"EEST", "Wed, 15 Jun 2005 17:30:00 EEST", 1118845800},
        FeedDateCase{"IST", "Wed, 15 Jun 2005 20:00:00 IST", 1118845800},
        FeedDateCase{"NZDT", "Thu, 16 Jun 2005 03:30:00 NZDT", 1118845800},
        FeedDateCase{"AKDT", "Wed, 15 Jun 2005 06:30:00 AKDT", 1118845800},
        FeedDateCase{"GMT+2", "Wed, 15 Jun 2005 16:30:00 GMT+2", 1118845800},
        FeedDateCase{"UTC+02:00", "Wed, 15 Jun 2005 16:30:00 UTC+02:00", 1118845800},
        FeedDateCase{"GMT-0530", "Wed, 15 Jun 2005 09:00:00 GMT-0530", 1118845800},
        FeedDateCase{"ISO with GMT+1", "2005-06-15 15:30:00 GMT+1", 1118845800},
        // Days that do not exist are no dates.
        FeedDateCase{"31 February", "Thu, 31 Feb 2005 14:30:00 GMT", 0},
        FeedDateCase{"29 February of a common year", "2005-02-29T14:30:00Z", 0},
        FeedDateCase{"31 April", "31 Apr 2005", 0},
        FeedDateCase{"29 February of a leap year", "2004-02-29T00:00:00Z", 1078012800},
        // Month and day names of other languages.
        FeedDateCase{"French", "mer., 15 juin 2005 16:30:00 +0200", 1118845800},
        FeedDateCase{"French with accents",
                     "jeu., 15 d\xc3\xa9"
                     "c. 2005 14:30:00 GMT",
                     1134657000},
        FeedDateCase{"French juillet short", "15 juil. 2005 14:30:00 GMT", 1121437800},
        FeedDateCase{"Spanish", "mi\xc3\xa9, 15 jun 2005 14:30:00 GMT", 1118845800},
        FeedDateCase{"Spanish long form", "15 de junio de 2005 14:30:00 GMT", 1118845800},
        FeedDateCase{"Spanish abbreviation",
                     "s\xc3\xa1"
                     "b, 15 ene 2005 14:30:00 GMT",
                     1105799400},
        FeedDateCase{"Portuguese", "Qua, 15 Out 2005 14:30:00 GMT", 1129386600},
        FeedDateCase{"Portuguese weekday with -feira", "Quarta-feira, 15 Dez 2005 14:30:00 GMT",
                     1134657000},
        FeedDateCase{"Portuguese month with cedilla", "15 Mar\xc3\xa7o 2005 14:30:00 GMT",
                     1110897000},
        FeedDateCase{"ambiguous start of a month name", "15 jui 2005 14:30:00 GMT", 0},
        // Month first, with a 12-hour clock.
        FeedDateCase{"month first with PM", "Dec 16 2023 02:02:33 PM", 1702735353},
        FeedDateCase{"month first with AM and comma", "December 16, 2023 12:02 AM", 1702684920},
        FeedDateCase{"month first with weekday and zone", "Sat, Dec 16, 2023 9:02:33 AM EST",
                     1702735353},
        FeedDateCase{"C library form", "Sat Dec 16 14:02:33 2023", 1702735353},
        FeedDateCase{"PM on an RFC 822 date", "15 Jun 2005 02:30 PM GMT", 1118845800},
        FeedDateCase{"hour 13 with PM", "15 Jun 2005 13:30 PM GMT", 0}));

// What the feed reading stores, the article list reads back as the same moment.
TEST_P(ParseFeedDateTest, StoredFormReadsBackAsTheSameMoment) {
    // Only dated cases are checked here, since an undated text has no moment to compare. The
    // stored form has whole seconds, so the .250 fraction case still reads back as exactly
    // 1118845800.
    if (GetParam().Utc != 0) {
        EXPECT_EQ(ParseArticleDate(NormalizeFeedDate(GetParam().Text)), GetParam().Utc)
            << GetParam().Kind;
    }
}

}  // namespace
}  // namespace kestrova
