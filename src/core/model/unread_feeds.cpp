#include "core/model/unread_feeds.h"

#include <vector>

namespace kestrova {

std::optional<FeedPosition> NextFeedWithUnread(const CConfig& store, FeedPosition from,
                                               bool forward) {
    // Every feed in tree order, with the place `from` takes in it.
    std::vector<FeedPosition> feeds;
    std::vector<bool> unread;
    std::ptrdiff_t start = forward ? -1 : 0;
    bool placed = false;
    for (std::int32_t group = 0; group < store.GroupCount(); ++group) {
        const bool fromThisGroup = from.Feed < 0 && from.Group == group;
        if (fromThisGroup && forward) {
            start = static_cast<std::ptrdiff_t>(feeds.size()) - 1;  // its first feed is next
            placed = true;
        }
        for (std::size_t feed = 0;; ++feed) {
            const std::optional<FeedSnapshot> snapshot = store.Snapshot(group, feed);
            if (!snapshot || snapshot->GroupDeleted) {
                break;
            }
            const FeedPosition position{group, static_cast<std::int32_t>(feed)};
            if (position == from) {
                start = static_cast<std::ptrdiff_t>(feeds.size());
                placed = true;
            }
            feeds.push_back(position);
            unread.push_back(snapshot->Feed.Unread > 0);
        }
        if (fromThisGroup && !forward) {
            start = static_cast<std::ptrdiff_t>(feeds.size());  // its last feed is next
            placed = true;
        }
    }
    const auto count = static_cast<std::ptrdiff_t>(feeds.size());
    if (count == 0) {
        return std::nullopt;
    }
    if (!placed && !forward) {
        start = count;  // nothing chosen: from the bottom
    }
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        const std::ptrdiff_t index = ((start + (forward ? step : -step)) % count + count) % count;
        if (unread[static_cast<std::size_t>(index)]) {
            return feeds[static_cast<std::size_t>(index)];
        }
    }
    return std::nullopt;
}

}  // namespace kestrova
