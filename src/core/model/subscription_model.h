#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {

// One article of a feed. Copyable; article lists hold copies.
struct CRSSFeed {
    std::string Description;
    std::string Autor;
    std::string Date;
    std::string Link;
    std::string Title;
    std::string Image;
    std::string PullTime;
    // The feed's own identifier of the item (an RSS guid, an Atom id); empty when the feed
    // gives none and in articles stored before it was kept.
    std::string Guid;
    bool Active = true;
    bool Readed = false;
    // Kept by the user: no clean-up removes it, and deleting it asks first.
    bool Starred = false;
};

using ArticleList = std::vector<CRSSFeed>;

// One feed of a group. Keeping the five per-feed values in one record means the lists of a
// group can never get out of step.
struct Subscription {
    std::string Link;
    std::string Desc;
    std::string LastCheck;
    std::uint32_t Unread = 0;
    std::uint32_t ID = 0;
};

// One named group of feeds.
class CRSSConfig {
  public:
    explicit CRSSConfig(std::string name) : Name(std::move(name)) {}
    virtual ~CRSSConfig() = default;

    std::string Name;
    std::int32_t Deleted = 0;
    bool Expanded = false;

    std::size_t FeedCount() const { return feeds_.size(); }
    const std::vector<Subscription>& Feeds() const { return feeds_; }

    // Index access checks the range and throws std::out_of_range.
    const Subscription& Feed(std::size_t index) const { return feeds_.at(index); }
    Subscription& Feed(std::size_t index) { return feeds_.at(index); }

    void AppendFeed(Subscription feed) { feeds_.push_back(std::move(feed)); }
    void RemoveFeedAt(std::size_t index);
    void InsertFeedAt(std::size_t index, Subscription feed);

    std::vector<std::uint32_t> Ids() const;
    std::optional<std::size_t> FindFeedById(std::uint32_t id) const;

  private:
    std::vector<Subscription> feeds_;
};

// A (group index, feed index) pair naming one feed; -1, -1 names none.
struct FeedPosition {
    std::int32_t Group = -1;
    std::int32_t Feed = -1;
    bool operator==(const FeedPosition&) const = default;
};

// 0x00BBGGRR, as the configuration file stores it.
constexpr std::uint32_t MakeRgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr std::uint32_t RedOf(std::uint32_t color) {
    return color & 0xFF;
}
constexpr std::uint32_t GreenOf(std::uint32_t color) {
    return (color >> 8) & 0xFF;
}
constexpr std::uint32_t BlueOf(std::uint32_t color) {
    return (color >> 16) & 0xFF;
}

inline constexpr std::uint32_t kDefaultColorBackground = MakeRgb(131, 175, 235);
inline constexpr std::uint32_t kDefaultColorEffect = MakeRgb(255, 200, 91);

// What a background thread needs to know of one feed, copied under the store's lock.
struct FeedSnapshot {
    std::string GroupName;
    bool GroupDeleted = false;
    Subscription Feed;
};

// The store: settings, the groups in tree order and the articles of the feed on screen.
//
// Threads: the user-interface thread owns the store and is the only one that changes groups
// and feeds; every change goes through a method below that takes the store's lock. Other
// threads (the update worker) read groups and feeds only through the locked methods, so
// they never see a list in the middle of a change. The lock is held for a moment only,
// never across a download.
class CConfig {
  public:
    CConfig() = default;
    CConfig(const CConfig&) = delete;
    CConfig& operator=(const CConfig&) = delete;
    virtual ~CConfig() = default;

    // Groups keep their index for the whole run: deleting one only marks it.
    std::int32_t GroupCount() const;
    // Direct access, for the user-interface thread (and single-threaded tools) only.
    CRSSConfig& Group(std::int32_t index);
    const CRSSConfig& Group(std::int32_t index) const;

    // Locked reads for other threads. Nothing when the indices are out of range.
    std::optional<FeedSnapshot> Snapshot(std::int32_t group, std::size_t feed) const;
    std::optional<FeedSnapshot> SnapshotById(std::int32_t group, std::uint32_t id) const;
    std::size_t FeedCountOf(std::int32_t group) const;
    // Adds to the unread count of the feed with this ID; false when the feed is gone.
    bool AddUnread(std::int32_t group, std::uint32_t id, std::uint32_t count);

    // Appends a group and returns its index.
    std::int32_t AddGroup(std::string name);
    // Appends a feed with a fresh ID; returns the ID, or nothing when the group has no free ID.
    std::optional<std::uint32_t> AddFeed(std::int32_t group, std::string link, std::string desc);
    // Removes feed `feed` of group `group` and deletes its article store file.
    void RemoveFeed(std::int32_t group, std::size_t feed, const std::string& programDirectory);
    // Marks the group deleted and deletes the article store files of its feeds.
    void DeleteGroup(std::int32_t group, const std::string& programDirectory);
    // Takes feed `feed` out of `group` and puts it into `target` under the ID `id`, at index
    // `at` (the end when nothing), with its address, name and unread count; the feed count
    // stays. Only the entry moves: its article store file is the caller's business. Returns
    // its index in `target`.
    std::size_t MoveFeed(std::int32_t group, std::size_t feed, std::int32_t target,
                         std::uint32_t id, std::optional<std::size_t> at = std::nullopt);

    // Sets a feed's unread count, as recounted from its articles.
    void SetUnread(std::int32_t group, std::size_t feed, std::uint32_t count);
    // Moves a feed's unread count by `delta` (read marks, deletions) in one locked step, so an
    // update adding to the same count meanwhile is never lost. Never goes below 0. Returns
    // the new count.
    std::uint32_t ChangeUnread(std::int32_t group, std::size_t feed, std::int64_t delta);

    // Renames only the entries; moving the article store files is the caller's business.
    void RenameGroup(std::int32_t group, std::string name);
    void RenameFeed(std::int32_t group, std::size_t feed, std::string desc);
    void SetFeedLink(std::int32_t group, std::size_t feed, std::string link);

    // A random ID not yet used in the group (see DrawFreeFeedId).
    std::optional<std::uint32_t> NewFeedId(std::int32_t group) const;

    // Drops all groups and resets the feed count, as before a load.
    void ClearGroups();

    // The lock of the groups and feeds, for callers that change several things at once.
    std::mutex& Mutex() const { return mutex_; }

    ArticleList Articles;

    bool Schedule = true;
    std::atomic<std::int32_t> ScheduleMinutes{5};
    bool ShowPopUps = true;
    // New articles are announced by the desktop's notification service instead of the popup.
    bool DesktopNotifications = false;
    bool ShowMinimze = false;
    bool AutoStart = true;
    std::atomic<std::int32_t> TimeOut{30};
    std::uint32_t ColorBackground = kDefaultColorBackground;
    std::uint32_t ColorEffect = kDefaultColorEffect;
    std::atomic<std::int32_t> FeedCount{0};
    bool RootExpanded = true;
    std::string FontFace = "Arial";
    std::int32_t FontSize = 15;
    std::int32_t RightViewY = 0;

  private:
    CRSSConfig& GroupLocked(std::int32_t index) const;
    std::optional<FeedSnapshot> SnapshotLocked(const CRSSConfig& group, std::size_t feed) const;

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<CRSSConfig>> groups_;
};

}  // namespace kestrova
