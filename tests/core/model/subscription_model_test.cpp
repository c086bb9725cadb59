/*
 * Checks the in-memory subscription model. CConfig owns a list of groups, each CRSSConfig holds
 * its feeds as Subscription entries, and CConfig keeps a running FeedCount across all groups.
 * Adding and removing feeds goes through CConfig, which draws IDs unique within a group and
 * deletes a removed feed's article store file from the given directory. Deleted groups keep their
 * slot, and bad indices throw std::out_of_range.
 */
#include "core/model/subscription_model.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "core/model/article_store.h"
#include "core/model/file_utils.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::TempDir;
using test::WriteTextFile;

TEST(CConfig, StartsWithTheDefaults) {
    const CConfig config;
    EXPECT_EQ(config.GroupCount(), 0);
    EXPECT_TRUE(config.Schedule);
    EXPECT_EQ(config.ScheduleMinutes, 5);
    EXPECT_TRUE(config.ShowPopUps);
    EXPECT_FALSE(config.ShowMinimze);
    EXPECT_TRUE(config.AutoStart);
    EXPECT_EQ(config.TimeOut, 30);
    // MakeRgb keeps red in the low byte, so these values are not plain 0xRRGGBB.
    EXPECT_EQ(config.ColorBackground, MakeRgb(131, 175, 235));
    EXPECT_EQ(config.ColorEffect, MakeRgb(255, 200, 91));
    EXPECT_EQ(config.FeedCount, 0);
    EXPECT_TRUE(config.RootExpanded);
    EXPECT_EQ(config.FontFace, "Arial");
    EXPECT_EQ(config.FontSize, 15);
    EXPECT_EQ(config.RightViewY, 0);
    EXPECT_TRUE(config.Articles.empty());
}

TEST(CConfig, ColorsAreStoredAsBgr) {
    EXPECT_EQ(MakeRgb(0x11, 0x22, 0x33), 0x00332211u);
    EXPECT_EQ(RedOf(0x00332211u), 0x11u);
    EXPECT_EQ(GreenOf(0x00332211u), 0x22u);
    EXPECT_EQ(BlueOf(0x00332211u), 0x33u);
}

TEST(CConfig, AddsGroupsAndFeedsWithUniqueIds) {
    CConfig config;
    const std::int32_t group = config.AddGroup("News");
    EXPECT_EQ(group, 0);
    std::set<std::uint32_t> ids;
    for (int i = 0; i < 50; ++i) {
        const auto id =
            config.AddFeed(group, "http://x/" + std::to_string(i), "F" + std::to_string(i));
        ASSERT_TRUE(id);
        // IDs come from the 15-bit generator, so they must all lie below 32768.
        EXPECT_LT(*id, 32768u);
        ids.insert(*id);
    }
    EXPECT_EQ(ids.size(), 50u);
    // FeedCount is kept on the config and counts feeds across all groups.
    EXPECT_EQ(config.FeedCount, 50);
    const Subscription& first = config.Group(group).Feed(0);
    EXPECT_EQ(first.Link, "http://x/0");
    EXPECT_EQ(first.Desc, "F0");
    EXPECT_EQ(first.LastCheck, "");
    EXPECT_EQ(first.Unread, 0u);
    EXPECT_FALSE(config.Group(group).Expanded);
    EXPECT_EQ(config.Group(group).Deleted, 0);
}

TEST(CConfig, HoldsMoreThanAHundredGroups) {
    CConfig config;
    for (int i = 0; i < 250; ++i) {
        config.AddGroup("G" + std::to_string(i));
    }
    EXPECT_EQ(config.GroupCount(), 250);
    EXPECT_EQ(config.Group(249).Name, "G249");
}

TEST(CConfig, RemovingTheMiddleFeedShiftsTheLastOneAndKeepsItsId) {
    TempDir dir;
    CConfig config;
    const std::int32_t g = config.AddGroup("G");
    config.AddFeed(g, "http://a", "A");
    config.AddFeed(g, "http://b", "B");
    const std::uint32_t thirdId = *config.AddFeed(g, "http://c", "C");
    WriteTextFile(ArticleStorePath(dir.Path(), "G", "B"), "<Kestrova/>");

    // Removes index 1 and deletes B's store file in dir. C ends at index 1 with its ID unchanged,
    // so lookups by ID still find it.
    config.RemoveFeed(g, 1, dir.Path());

    const CRSSConfig& group = config.Group(g);
    ASSERT_EQ(group.FeedCount(), 2u);
    EXPECT_EQ(group.Feed(1).Desc, "C");
    EXPECT_EQ(group.Feed(1).Link, "http://c");
    EXPECT_EQ(group.Feed(1).ID, thirdId);
    EXPECT_EQ(config.FeedCount, 2);
    EXPECT_FALSE(FileExists(ArticleStorePath(dir.Path(), "G", "B")));
    EXPECT_EQ(group.FindFeedById(thirdId), 1u);
}

TEST(CConfig, DeletingAGroupKeepsItsSlotAndDeletesItsFiles) {
    TempDir dir;
    CConfig config;
    const std::int32_t first = config.AddGroup("First");
    const std::int32_t second = config.AddGroup("Second");
    config.AddFeed(first, "http://a", "A");
    config.AddFeed(first, "http://b", "B");
    config.AddFeed(second, "http://c", "C");
    WriteTextFile(ArticleStorePath(dir.Path(), "First", "A"), "<Kestrova/>");

    // The slot stays, so the second group keeps index 1 and its feeds stay where they were.
    config.DeleteGroup(first, dir.Path());
    config.DeleteGroup(first, dir.Path());  // twice must not count twice

    EXPECT_EQ(config.GroupCount(), 2);
    EXPECT_EQ(config.Group(first).Deleted, 1);
    EXPECT_EQ(config.Group(second).Name, "Second");
    // Three feeds minus the two of the deleted group leave 1, and the repeated delete does not
    // subtract again.
    EXPECT_EQ(config.FeedCount, 1);
    EXPECT_FALSE(FileExists(ArticleStorePath(dir.Path(), "First", "A")));
}

TEST(CConfig, IndicesOutOfRangeThrowInsteadOfTouchingMemory) {
    TempDir dir;
    CConfig config;
    EXPECT_THROW(config.Group(0), std::out_of_range);
    const std::int32_t g = config.AddGroup("G");
    EXPECT_THROW(config.Group(-1), std::out_of_range);
    EXPECT_THROW(config.Group(1), std::out_of_range);
    EXPECT_THROW(config.Group(g).Feed(0), std::out_of_range);
    EXPECT_THROW(config.RemoveFeed(g, 0, dir.Path()), std::out_of_range);
    EXPECT_THROW(config.AddFeed(5, "http://a", "A"), std::out_of_range);
    // The failed AddFeed left the count unchanged.
    EXPECT_EQ(config.FeedCount, 0);
}

TEST(CConfig, AFullGroupGetsNoFurtherFeed) {
    CConfig config;
    const std::int32_t g = config.AddGroup("Full");
    for (std::uint32_t id = 0; id < 32768; ++id) {
        // AppendFeed takes the ID as given, which fills every one of the 32768 IDs without
        // drawing.
        config.Group(g).AppendFeed(Subscription{"http://x", "F", "", 0, id});
    }
    EXPECT_EQ(config.NewFeedId(g), std::nullopt);
    // With no free ID, AddFeed returns nullopt and appends nothing, as the count that follows
    // shows.
    EXPECT_EQ(config.AddFeed(g, "http://y", "Y"), std::nullopt);
    EXPECT_EQ(config.Group(g).FeedCount(), 32768u);
}

TEST(CConfig, TheSameIdMayExistInAnotherGroup) {
    CConfig config;
    const std::int32_t a = config.AddGroup("A");
    const std::int32_t b = config.AddGroup("B");
    config.Group(a).AppendFeed(Subscription{"http://x", "X", "", 0, 7});
    config.Group(b).AppendFeed(Subscription{"http://x", "X", "", 0, 7});
    // IDs need only be unique within a group, so both groups find 7 at index 0.
    EXPECT_EQ(config.Group(a).FindFeedById(7), 0u);
    EXPECT_EQ(config.Group(b).FindFeedById(7), 0u);
    EXPECT_EQ(config.Group(b).FindFeedById(8), std::nullopt);
}

TEST(CConfig, ChangingTheUnreadCountStaysWithinItsRange) {
    CConfig store;
    const std::int32_t group = store.AddGroup("G");
    ASSERT_TRUE(store.AddFeed(group, "http://a/", "A"));
    store.SetUnread(group, 0, 3);
    // ChangeUnread adds the delta and returns the new count: 3 - 2 = 1, then 1 + 4 = 5.
    EXPECT_EQ(store.ChangeUnread(group, 0, -2), 1u);
    EXPECT_EQ(store.ChangeUnread(group, 0, +4), 5u);
    // A count that was already off (the file changed behind the list) never wraps around.
    EXPECT_EQ(store.ChangeUnread(group, 0, -9), 0u);
    // 5 - 9 is clamped to 0, and the stored count agrees.
    EXPECT_EQ(store.Group(group).Feed(0).Unread, 0u);
    // Feed index 1 does not exist in a group with one feed.
    EXPECT_THROW(store.ChangeUnread(group, 1, 1), std::out_of_range);
}

}  // namespace
}  // namespace kestrova
