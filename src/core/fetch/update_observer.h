#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

struct FeedResult;
struct UpdateRequest;

// Everything an update run tells the user interface. The worker thread calls these; the
// desktop program forwards each call to its user-interface thread, the command-line tool
// prints. Default implementations do nothing, so a front end overrides what it shows.
class UpdateObserver {
  public:
    virtual ~UpdateObserver() = default;

    // "Loading feed: ..." while a group or all-groups run works through its feeds.
    virtual void ShowProgress(const std::string& /*statusText*/) {}
    // How far a group or all-groups run is: `done` of `total` feeds have ended. Comes once
    // with done 0 when the run begins, then after every feed.
    virtual void ShowRunProgress(int /*done*/, int /*total*/) {}
    // A feed of a group or all-groups run has ended with this result (its failure reason is
    // FeedFailureReason). Called from the threads that merge, one call at a time.
    virtual void FeedFinished(std::int32_t /*group*/, std::uint32_t /*feedId*/,
                              const std::string& /*feedName*/, const FeedResult& /*result*/) {}
    // The closing summary of a group or all-groups run while the window is visible.
    virtual void ShowSummary(const std::string& /*statusText*/) {}
    // The popup of a run that ended while the window was hidden in the notification area.
    virtual void ShowPopup(const std::string& /*text*/, int /*appearMs*/, int /*stayMs*/,
                           int /*disappearMs*/) {}
    // Switch the tray icon to the new-articles picture.
    virtual void ShowNewArticlesIcon() {}
    // A feed's unread count changed: refresh its label in the feed tree.
    virtual void RefreshFeedText(std::int32_t /*group*/, std::uint32_t /*feedId*/) {}
    // Articles new to the feed with this ID were merged (also while the window is hidden), so
    // that an announcement can name the feeds.
    virtual void NewArticlesFound(std::int32_t /*group*/, std::uint32_t /*feedId*/) {}
    // Whether the main window is hidden in the notification area.
    virtual bool InTray() const { return false; }
    // The run is over: UpdateRunning is already clear, unless a queued run follows at once.
    // `singleResult` is the result of a one-feed run, 0 for other runs.
    virtual void RunFinished(const UpdateRequest& /*request*/, int /*singleResult*/) {}
};

}  // namespace kestrova
