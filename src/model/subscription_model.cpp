/*
 * Holds the subscription groups and their feeds. CConfig owns its groups through unique_ptr and
 * keeps a running FeedCount that AddFeed, RemoveFeed, DeleteGroup and ClearGroups adjust; each
 * CRSSConfig keeps one group's feeds in order. Removing a feed or deleting a group also removes
 * the article files that ArticleStorePath names for them.
 */
#include "model/subscription_model.h"

#include <stdexcept>

#include "model/article_store.h"
#include "model/feed_id.h"
#include "model/file_utils.h"

namespace kestrova {

void CRSSConfig::RemoveFeedAt(std::size_t index) {
    if (index >= feeds_.size()) {
        // An index past the end throws instead of erasing.
        throw std::out_of_range("feed index out of range");
    }
    feeds_.erase(feeds_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<std::uint32_t> CRSSConfig::Ids() const {
    std::vector<std::uint32_t> ids;
    ids.reserve(feeds_.size());
    for (const Subscription& feed : feeds_) {
        ids.push_back(feed.ID);
    }
    return ids;
}

// A linear search in which the first feed with the ID wins; nullopt when none has it.
std::optional<std::size_t> CRSSConfig::FindFeedById(std::uint32_t id) const {
    for (std::size_t i = 0; i < feeds_.size(); ++i) {
        if (feeds_[i].ID == id) {
            return i;
        }
    }
    return std::nullopt;
}

CRSSConfig& CConfig::Group(std::int32_t index) {
    if (index < 0 || index >= GroupCount()) {
        throw std::out_of_range("group index out of range");
    }
    // Groups are held by pointer, so a reference returned here stays valid while AddGroup grows
    // the vector.
    return *groups_[static_cast<std::size_t>(index)];
}

const CRSSConfig& CConfig::Group(std::int32_t index) const {
    // Reuses the range check of the non-const overload; the const_cast only serves to call it.
    return const_cast<CConfig*>(this)->Group(index);
}

std::int32_t CConfig::AddGroup(std::string name) {
    groups_.push_back(std::make_unique<CRSSConfig>(std::move(name)));
    return GroupCount() - 1;
}

std::optional<std::uint32_t> CConfig::AddFeed(std::int32_t group, std::string link,
                                              std::string desc) {
    CRSSConfig& target = Group(group);
    // When the group has no free ID, nothing is added and FeedCount stays as it was.
    const std::optional<std::uint32_t> id = NewFeedId(group);
    if (!id) {
        return std::nullopt;
    }
    target.AppendFeed(Subscription{std::move(link), std::move(desc), "", 0, *id});
    ++FeedCount;
    return id;
}

void CConfig::RemoveFeed(std::int32_t group, std::size_t feed,
                         const std::string& programDirectory) {
    CRSSConfig& target = Group(group);
    // The path is built before the erase because it needs the Desc of the entry being removed.
    const std::string storePath =
        ArticleStorePath(programDirectory, target.Name, target.Feed(feed).Desc);
    target.RemoveFeedAt(feed);
    --FeedCount;
    RemoveFileIfExists(storePath);
}

void CConfig::DeleteGroup(std::int32_t group, const std::string& programDirectory) {
    CRSSConfig& target = Group(group);
    // A second delete does nothing, so FeedCount is lowered only once.
    if (target.Deleted) {
        return;
    }
    // The group keeps its place and its feeds in the list, so later indices do not shift;
    // SaveConfig leaves it out.
    target.Deleted = 1;
    FeedCount -= static_cast<std::int32_t>(target.FeedCount());
    for (const Subscription& feed : target.Feeds()) {
        RemoveFileIfExists(ArticleStorePath(programDirectory, target.Name, feed.Desc));
    }
}

std::optional<std::uint32_t> CConfig::NewFeedId(std::int32_t group) const {
    return DrawFreeFeedId(Group(group).Ids(), FeedIdSeedFromClock());
}

void CConfig::ClearGroups() {
    groups_.clear();
    FeedCount = 0;
}

}  // namespace kestrova
