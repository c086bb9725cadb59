/*
 * Holds the subscription configuration: CConfig owns its groups (CRSSConfig, through unique_ptr),
 * and each group holds its Subscriptions. Every public CConfig method takes `mutex_` and then
 * works through GroupLocked or SnapshotLocked, which expect the lock to be held already. Groups
 * are never erased one at a time: DeleteGroup only marks them Deleted, so group indexes stay
 * stable until ClearGroups drops all of them. RemoveFeed and DeleteGroup work out the affected
 * article store paths under the lock and delete those files after releasing it. `FeedCount` is
 * kept up to date by adding, removing, deleting and clearing.
 */
#include "core/model/subscription_model.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "core/model/article_store.h"
#include "core/model/feed_id.h"
#include "core/model/file_utils.h"

namespace kestrova {

// Throws on a bad index. Every later feed moves down one index.
void CRSSConfig::RemoveFeedAt(std::size_t index) {
    if (index >= feeds_.size()) {
        throw std::out_of_range("feed index out of range");
    }
    feeds_.erase(feeds_.begin() + static_cast<std::ptrdiff_t>(index));
}

// `index` equal to the count appends.
void CRSSConfig::InsertFeedAt(std::size_t index, Subscription feed) {
    if (index > feeds_.size()) {
        throw std::out_of_range("feed index out of range");
    }
    feeds_.insert(feeds_.begin() + static_cast<std::ptrdiff_t>(index), std::move(feed));
}

std::vector<std::uint32_t> CRSSConfig::Ids() const {
    std::vector<std::uint32_t> ids;
    ids.reserve(feeds_.size());
    for (const Subscription& feed : feeds_) {
        ids.push_back(feed.ID);
    }
    return ids;
}

// A linear scan that returns the first feed with this ID.
std::optional<std::size_t> CRSSConfig::FindFeedById(std::uint32_t id) const {
    for (std::size_t i = 0; i < feeds_.size(); ++i) {
        if (feeds_[i].ID == id) {
            return i;
        }
    }
    return std::nullopt;
}

// The caller must hold `mutex_`. A bad index throws std::out_of_range. A mutable reference is
// possible from a const method because `groups_` holds pointers.
CRSSConfig& CConfig::GroupLocked(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= groups_.size()) {
        throw std::out_of_range("group index out of range");
    }
    return *groups_[static_cast<std::size_t>(index)];
}

std::int32_t CConfig::GroupCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::int32_t>(groups_.size());
}

CRSSConfig& CConfig::Group(std::int32_t index) {
    std::lock_guard<std::mutex> lock(mutex_);
    return GroupLocked(index);
}

const CRSSConfig& CConfig::Group(std::int32_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return GroupLocked(index);
}

// Expects the lock held. The group name, its deleted flag and the feed are taken together into one
// FeedSnapshot; nothing is returned past the last feed.
std::optional<FeedSnapshot> CConfig::SnapshotLocked(const CRSSConfig& group,
                                                    std::size_t feed) const {
    if (feed >= group.FeedCount()) {
        return std::nullopt;
    }
    return FeedSnapshot{group.Name, group.Deleted != 0, group.Feed(feed)};
}

std::optional<FeedSnapshot> CConfig::Snapshot(std::int32_t group, std::size_t feed) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // An unknown group gives nothing rather than throwing, unlike Group.
    if (group < 0 || static_cast<std::size_t>(group) >= groups_.size()) {
        return std::nullopt;
    }
    return SnapshotLocked(*groups_[static_cast<std::size_t>(group)], feed);
}

std::optional<FeedSnapshot> CConfig::SnapshotById(std::int32_t group, std::uint32_t id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (group < 0 || static_cast<std::size_t>(group) >= groups_.size()) {
        return std::nullopt;
    }
    const CRSSConfig& target = *groups_[static_cast<std::size_t>(group)];
    // Looking the feed up by ID is not thrown off by feeds that moved to another index.
    const std::optional<std::size_t> index = target.FindFeedById(id);
    return index ? SnapshotLocked(target, *index) : std::nullopt;
}

std::size_t CConfig::FeedCountOf(std::int32_t group) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (group < 0 || static_cast<std::size_t>(group) >= groups_.size()) {
        return 0;
    }
    return groups_[static_cast<std::size_t>(group)]->FeedCount();
}

bool CConfig::AddUnread(std::int32_t group, std::uint32_t id, std::uint32_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (group < 0 || static_cast<std::size_t>(group) >= groups_.size()) {
        return false;
    }
    CRSSConfig& target = *groups_[static_cast<std::size_t>(group)];
    const std::optional<std::size_t> index = target.FindFeedById(id);
    // Also false for a group marked deleted, so its feeds gain no unread count.
    if (!index || target.Deleted) {
        return false;
    }
    target.Feed(*index).Unread += count;
    return true;
}

std::int32_t CConfig::AddGroup(std::string name) {
    std::lock_guard<std::mutex> lock(mutex_);
    groups_.push_back(std::make_unique<CRSSConfig>(std::move(name)));
    // The new group is always the last, so its index is the old count.
    return static_cast<std::int32_t>(groups_.size()) - 1;
}

std::optional<std::uint32_t> CConfig::AddFeed(std::int32_t group, std::string link,
                                              std::string desc) {
    std::lock_guard<std::mutex> lock(mutex_);
    CRSSConfig& target = GroupLocked(group);
    const std::optional<std::uint32_t> id = DrawFreeFeedId(target.Ids(), FeedIdSeedFromClock());
    // When no free ID is drawn, nothing is added and FeedCount stays as it was.
    if (!id) {
        return std::nullopt;
    }
    target.AppendFeed(Subscription{std::move(link), std::move(desc), "", 0, *id});
    ++FeedCount;
    return id;
}

void CConfig::RemoveFeed(std::int32_t group, std::size_t feed,
                         const std::string& programDirectory) {
    std::string storePath;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        CRSSConfig& target = GroupLocked(group);
        // The path is built before removal because it needs the feed's group name and Desc. The
        // file is only deleted once the lock is released, so other callers are not held up by
        // file-system work.
        storePath = ArticleStorePath(programDirectory, target.Name, target.Feed(feed).Desc);
        target.RemoveFeedAt(feed);
        --FeedCount;
    }
    RemoveFileIfExists(storePath);
}

void CConfig::DeleteGroup(std::int32_t group, const std::string& programDirectory) {
    std::vector<std::string> storePaths;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        CRSSConfig& target = GroupLocked(group);
        // A second delete returns early, so FeedCount is not reduced twice.
        if (target.Deleted) {
            return;
        }
        target.Deleted = 1;
        // The feeds stay in the marked group but no longer count in FeedCount.
        FeedCount -= static_cast<std::int32_t>(target.FeedCount());
        for (const Subscription& feed : target.Feeds()) {
            storePaths.push_back(ArticleStorePath(programDirectory, target.Name, feed.Desc));
        }
    }
    for (const std::string& path : storePaths) {
        RemoveFileIfExists(path);
    }
}

std::size_t CConfig::MoveFeed(std::int32_t group, std::size_t feed, std::int32_t target,
                              std::uint32_t id, std::optional<std::size_t> at) {
    std::lock_guard<std::mutex> lock(mutex_);
    CRSSConfig& from = GroupLocked(group);
    CRSSConfig& to = GroupLocked(target);
    // The feed is copied before removal and takes the ID the caller gives, which must be free in
    // the target group. Its store file is left as it is.
    Subscription moved = from.Feed(feed);
    moved.ID = id;
    from.RemoveFeedAt(feed);
    // An `at` beyond the end is clamped: at=10 with 3 feeds in the target inserts at 3. Within one
    // group the count is taken after the removal.
    const std::size_t index = std::min(at.value_or(to.FeedCount()), to.FeedCount());
    to.InsertFeedAt(index, std::move(moved));
    return index;
}

void CConfig::SetUnread(std::int32_t group, std::size_t feed, std::uint32_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    GroupLocked(group).Feed(feed).Unread = count;
}

std::uint32_t CConfig::ChangeUnread(std::int32_t group, std::size_t feed, std::int64_t delta) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint32_t& unread = GroupLocked(group).Feed(feed).Unread;
    // Working in 64 bits and clamping keeps the count from wrapping: 5 with delta -8 gives 0, not
    // a huge value.
    const std::int64_t changed = static_cast<std::int64_t>(unread) + delta;
    unread = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(changed, 0, std::numeric_limits<std::uint32_t>::max()));
    return unread;
}

void CConfig::RenameGroup(std::int32_t group, std::string name) {
    std::lock_guard<std::mutex> lock(mutex_);
    GroupLocked(group).Name = std::move(name);
}

void CConfig::RenameFeed(std::int32_t group, std::size_t feed, std::string desc) {
    std::lock_guard<std::mutex> lock(mutex_);
    GroupLocked(group).Feed(feed).Desc = std::move(desc);
}

void CConfig::SetFeedLink(std::int32_t group, std::size_t feed, std::string link) {
    std::lock_guard<std::mutex> lock(mutex_);
    GroupLocked(group).Feed(feed).Link = std::move(link);
}

std::optional<std::uint32_t> CConfig::NewFeedId(std::int32_t group) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The ID is only drawn, not reserved: nothing is recorded until a feed with it is inserted.
    return DrawFreeFeedId(GroupLocked(group).Ids(), FeedIdSeedFromClock());
}

void CConfig::ClearGroups() {
    std::lock_guard<std::mutex> lock(mutex_);
    groups_.clear();
    // FeedCount is reset together with the groups.
    FeedCount = 0;
}

}  // namespace kestrova
