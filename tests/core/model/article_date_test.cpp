/*
 * Tests the reading of article dates. ParseArticleDate takes the forms found in feeds and stored
 * files: RFC 822 with named or numeric zones, and ISO 8601 with or without time, fraction and
 * offset. It gives nullopt for text it cannot read whole. ParseDateText reads the same text in one
 * of two ways, chosen by source. Feed reads loosely and stops where the date ends. Store reads
 * only the whole text and treats the program's own blank-separated stamp as local time. Tests that
 * depend on local time set TZ to Europe/Berlin and call tzset so the C library picks up the zone.
 */
#include "core/model/article_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/test_support.h"

namespace kestrova {
namespace {

// 2002-09-07 00:00:01 UTC
constexpr std::time_t kSeptember7 = 1031356801;

// What labels the case in a failure message, and an Expected of nullopt means the text must be
// rejected.
struct DateCase {
    const char* What;
    const char* Text;
    std::optional<std::time_t> Expected;
};

class ParseArticleDateCases : public testing::TestWithParam<DateCase> {};

TEST_P(ParseArticleDateCases, GivesTheMoment) {
    EXPECT_EQ(ParseArticleDate(GetParam().Text), GetParam().Expected) << GetParam().What;
}

// The constant falls one second past midnight, so forms without seconds or without a time land one
// second earlier, at kSeptember7 - 1. Zones are subtracted to reach UTC. "06 SEP 2002 20:00:01
// EDT" at UTC-4 gives the next day's 00:00:01, and "+0200" turns 02:00:01 into 00:00:01. A
// fraction is dropped however many digits it has.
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
        DateCase{"trailing words", "07 SEP 2002 00:00:01 GMT and more", std::nullopt},
        DateCase{"MET, a zone word the clean-up keeps", "07 SEP 2002 01:00:01 MET", kSeptember7},
        DateCase{"MEST", "07 SEP 2002 02:00:01 MEST", kSeptember7},
        DateCase{"a blank after an iso 8601 date", "2002-09-07 ", kSeptember7 - 1},
        DateCase{"a fraction of more than nine digits", "2002-09-07T00:00:01.1234567890Z",
                 kSeptember7}));

TEST(ParseArticleDate, TheProgramsOwnStampIsLocalTime) {
    // The pointer from getenv may be overwritten by the setenv below, so its text is copied first;
    // old still tells whether TZ was set at all.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    EXPECT_EQ(ParseArticleDate("2002-09-07 02:00:01"), kSeptember7);  // summer time, UTC+2
    EXPECT_EQ(ParseArticleDate("2002-09-07 02:00"), kSeptember7 - 1);
    // Unsetting TZ when it had no value restores the prior state exactly, and the tzset afterwards
    // makes later tests use that state.
    if (old) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// 2005-06-15 14:30:00 UTC
constexpr std::time_t kJune15 = 1118845800;

// FromFeed is what DateTextSource::Feed must give for the text, and Stored is what
// DateTextSource::Store must give for the same text.
struct SourceCase {
    const char* What;
    const char* Text;
    std::optional<std::time_t> FromFeed;
    std::optional<std::time_t> Stored;
};

// A feed's text is read loosely and up to where the date ends; a stored text is one this
// program wrote, read whole, and its own stamp is local time.
class ParseDateTextSources : public testing::TestWithParam<SourceCase> {
  protected:
    // The fixture's members are built before SetUp runs, so zone_ has already set TZ when tzset
    // reads it.
    void SetUp() override { ::tzset(); }
    void TearDown() override { ::tzset(); }

  private:
    test::EnvVar zone_{"TZ", "Europe/Berlin"};  // UTC+2 in June
};

TEST_P(ParseDateTextSources, ReadsEachSourceItsOwnWay) {
    EXPECT_EQ(ParseDateText(GetParam().Text, DateTextSource::Feed), GetParam().FromFeed)
        << GetParam().What;
    EXPECT_EQ(ParseDateText(GetParam().Text, DateTextSource::Store), GetParam().Stored)
        << GetParam().What;
}

// Feed reads the own stamp "2005-06-15 16:30:00" as UTC, two hours after kJune15. Store reads it
// as Berlin summer time: 16:30 minus 2 h gives kJune15. Feed fills missing parts with their lowest
// values. "20050615" becomes midnight UTC, 14 h 30 min = 52200 s before kJune15, and "2005-06"
// becomes the first of the month at midnight. Store rejects every one of these loose forms.
INSTANTIATE_TEST_SUITE_P(
    FeedAndStore, ParseDateTextSources,
    testing::Values(
        SourceCase{"rfc 822", "Wed, 15 Jun 2005 14:30:00 GMT", kJune15, kJune15},
        SourceCase{"iso 8601", "2005-06-15T16:30:00+02:00", kJune15, kJune15},
        SourceCase{"a zone word of central Europe", "Wed, 15 Jun 2005 15:30:00 MET", kJune15,
                   kJune15},
        SourceCase{"not a date", "yesterday", std::nullopt, std::nullopt},
        SourceCase{"the own stamp: UTC in a feed, local time when stored", "2005-06-15 16:30:00",
                   kJune15 + 7200, kJune15},
        SourceCase{"a zone after the blank form", "2005-06-15 16:30:00 +02:00", kJune15,
                   std::nullopt},
        SourceCase{"a zone word after an iso time", "2005-06-15T14:30:00 GMT", kJune15,
                   std::nullopt},
        SourceCase{"a blank before an iso zone", "2005-06-15T16:30:00 +02:00", kJune15,
                   std::nullopt},
        SourceCase{"words after the date", "2005-06-15T14:30:00Z and more", kJune15, std::nullopt},
        SourceCase{"a compact iso date", "20050615", kJune15 - 52200, std::nullopt},
        SourceCase{"year and month alone", "2005-06", 1117584000, std::nullopt},
        SourceCase{"points after weekday and month", "Wed. 15 Jun. 2005 14:30:00 GMT", kJune15,
                   std::nullopt},
        SourceCase{"commas between the parts", "15, Jun, 2005, 14:30:00", kJune15, std::nullopt},
        SourceCase{"a second of one digit", "2005-06-15T14:30:0", kJune15, std::nullopt},
        SourceCase{"a colon and no second", "15 Jun 2005 14:30: GMT", kJune15, std::nullopt},
        SourceCase{"a sign and no zone", "15 Jun 2005 14:30 +", kJune15, std::nullopt}));

}  // namespace
}  // namespace kestrova
