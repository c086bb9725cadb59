/*
 * Checks how feed IDs are drawn. FeedIdRandom holds one shared generator state: Seed sets it and
 * Next advances it. FeedIdSeed builds a seed from a UTC time and its milliseconds. DrawFreeFeedId
 * seeds from its argument and draws until it finds an ID its group does not already use. Each test
 * that draws calls Seed first, because the state carries over from whatever ran before.
 */
#include "core/model/feed_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace kestrova {
namespace {

TEST(FeedIdRandom, IsTheClassicLinearCongruentialGenerator) {
    // state = state * 214013 + 2531011; output bits 16..30. Seed 1 gives this known sequence.
    FeedIdRandom::Seed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (const int value : expected) {
        EXPECT_EQ(FeedIdRandom::Next(), value);
    }
}

TEST(FeedIdRandom, SameSeedSameSequence) {
    std::vector<int> first, second;
    FeedIdRandom::Seed(123456789u);
    for (int i = 0; i < 100; ++i) {
        first.push_back(FeedIdRandom::Next());
    }
    FeedIdRandom::Seed(123456789u);
    for (int i = 0; i < 100; ++i) {
        second.push_back(FeedIdRandom::Next());
    }
    EXPECT_EQ(first, second);
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](int v) { return v >= 0 && v < 32768; }));
}

TEST(FeedIdSeed, SumsTheUtcFieldsAndScalesTheMilliseconds) {
    std::tm utc{};
    utc.tm_year = 2026 - 1900;
    utc.tm_mon = 12 - 1;
    utc.tm_mday = 13;
    utc.tm_hour = 18;
    utc.tm_min = 35;
    utc.tm_sec = 47;
    utc.tm_wday = 6;  // not used
    // With 0 ms the seed is 2026 + 12 + 13 + 18 + 35 + 47 = 2151, so it adds the full year and the
    // 1-based month rather than the tm offsets, and it leaves out the weekday.
    EXPECT_EQ(FeedIdSeed(utc, 0), 2151u);
    EXPECT_EQ(FeedIdSeed(utc, 123), 2895859293u);
    EXPECT_EQ(FeedIdSeed(utc, 999), 2045176117u);  // wraps at 32 bits
}

TEST(DrawFreeFeedId, SkipsIdsAlreadyInTheGroup) {
    FeedIdRandom::Seed(7);
    const auto firstDraw = static_cast<std::uint32_t>(FeedIdRandom::Next());
    const auto secondDraw = static_cast<std::uint32_t>(FeedIdRandom::Next());
    // The same picks as after Seed(7) show that the call reseeds with 7, so its first pick is
    // firstDraw. A taken firstDraw moves it on to the next draw.
    EXPECT_EQ(DrawFreeFeedId({}, 7), firstDraw);
    EXPECT_EQ(DrawFreeFeedId({firstDraw}, 7), secondDraw);
}

TEST(DrawFreeFeedId, FindsTheLastFreeIdAndReportsAFullGroup) {
    std::vector<std::uint32_t> taken;
    for (std::uint32_t id = 0; id < kFeedIdCount; ++id) {
        if (id != 12345) {
            taken.push_back(id);
        }
    }
    // With only 12345 free out of kFeedIdCount, the call must still reach it; with none free it
    // returns nullopt.
    EXPECT_EQ(DrawFreeFeedId(taken, 99), 12345u);
    taken.push_back(12345);
    EXPECT_EQ(DrawFreeFeedId(taken, 99), std::nullopt);
}

TEST(DrawFreeFeedId, ManyDrawsWithTheSameSeedStayUnique) {
    // Feeds added within one millisecond get the same seed; each must still get its own ID.
    std::vector<std::uint32_t> taken;
    for (int i = 0; i < 500; ++i) {
        const auto id = DrawFreeFeedId(taken, 42);
        ASSERT_TRUE(id);
        taken.push_back(*id);
    }
    EXPECT_EQ(std::set<std::uint32_t>(taken.begin(), taken.end()).size(), taken.size());
}

}  // namespace
}  // namespace kestrova
