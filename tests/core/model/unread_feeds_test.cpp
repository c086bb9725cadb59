#include "core/model/unread_feeds.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// News: A (2 unread), B (0); Gone (deleted): X (5); Tech: C (0), D (1).
class UnreadFeedsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::int32_t news = store_.AddGroup("News");
        store_.AddFeed(news, "http://a", "A");
        store_.AddFeed(news, "http://b", "B");
        const std::int32_t gone = store_.AddGroup("Gone");
        store_.AddFeed(gone, "http://x", "X");
        const std::int32_t tech = store_.AddGroup("Tech");
        store_.AddFeed(tech, "http://c", "C");
        store_.AddFeed(tech, "http://d", "D");
        store_.SetUnread(0, 0, 2);
        store_.SetUnread(1, 0, 5);
        store_.SetUnread(2, 1, 1);
        store_.Group(1).Deleted = 1;
    }
    CConfig store_;
};

TEST_F(UnreadFeedsTest, FindsTheNextFeedWithUnreadArticlesInTreeOrder) {
    struct Case {
        FeedPosition from;
        bool forward;
        std::optional<FeedPosition> expected;
    };
    const Case cases[] = {
        {{0, 0}, true, FeedPosition{2, 1}},   // past B and the deleted group
        {{2, 1}, true, FeedPosition{0, 0}},   // round past the end
        {{2, 1}, false, FeedPosition{0, 0}},  // backwards
        {{0, 1}, false, FeedPosition{0, 0}},
        {{-1, -1}, true, FeedPosition{0, 0}},   // nothing chosen: from the top
        {{-1, -1}, false, FeedPosition{2, 1}},  // or the bottom
        {{2, -1}, true, FeedPosition{2, 1}},    // a group: its own feeds first
        {{0, -1}, false, FeedPosition{0, 0}},   // backwards from a group: its last feeds first
        {{2, 0}, true, FeedPosition{2, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextFeedWithUnread(store_, c.from, c.forward), c.expected)
            << c.from.Group << "/" << c.from.Feed << (c.forward ? " forward" : " backward");
    }
}

TEST_F(UnreadFeedsTest, TheStartingFeedComesLastAndNothingIsFoundWhenAllIsRead) {
    store_.SetUnread(2, 1, 0);
    EXPECT_EQ(NextFeedWithUnread(store_, {0, 0}, true), (FeedPosition{0, 0}));
    store_.SetUnread(0, 0, 0);
    EXPECT_EQ(NextFeedWithUnread(store_, {0, 0}, true), std::nullopt);
}

}  // namespace
}  // namespace kestrova
