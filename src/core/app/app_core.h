#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "core/app/move_feed.h"
#include "core/app/single_instance.h"
#include "core/fetch/feed_downloader.h"
#include "core/fetch/scheduler.h"
#include "core/fetch/update_run.h"
#include "core/model/subscription_model.h"
#include "core/model/version.h"
#include "core/search/search_index.h"

namespace kestrova {

struct StartupOptions {
    std::optional<std::string> DataDirectory;   // --data-dir
    std::string SavedLanguagePath;              // the user's saved language choice, if any
    std::optional<std::string> LanguageFolder;  // overrides languages/ beside the program
    std::function<bool()> OnlineTest;  // the scheduler's online test; empty: the network interfaces
    // Give up when the data directory's lock cannot be taken at all (its file cannot be
    // created): for a caller that is about to change files and must not do so beside a
    // running instance it cannot see.
    bool RequireLock = false;
    // Also take the per-user lock of the runtime directory: one window per user, whose socket
    // beside that lock lets a later start show the running window.
    bool OneWindowPerUser = false;
};

enum class StartupResult {
    Started,
    AlreadyRunning,      // OneWindowPerUser, and the window of this user runs already
    DataDirectoryInUse,  // another process (a window or the command-line tool) uses the
                         // data directory
    LockUnavailable,     // RequireLock, and the data directory's lock could not be taken
};

// The parts of the application that need no window: the locks, the data
// directory, the language, the version, the loaded configuration, the feed downloader, the
// update runs and the scheduler. The desktop program and the command-line tool both start
// through it.
class CAppCore {
  public:
    CAppCore();
    ~CAppCore();

    StartupResult Start(const StartupOptions& options);

    // Scheduled updates on or off (the Schedule setting is not changed).
    void SetScheduler(bool on) { scheduler_.SetScheduler(on); }
    bool SchedulerRunning() const { return scheduler_.Running(); }

    std::string ConfigPath() const;
    bool SaveConfiguration() const;

    // Moves a feed into another group (MoveFeedToGroup); refused while the feed is being
    // downloaded.
    FeedMove MoveFeed(std::int32_t group, std::uint32_t feedId, std::int32_t target,
                      const std::string& newName, const std::function<bool()>& saveSubscriptions);

    // Removes the download file and the temporary files of saves a kill or crash cut short.
    // Runs at start-up and, once the update worker has ended, when the core goes away; both
    // only while this process holds the single-instance lock.
    void RemoveTemporaryFiles() const;

    CConfig Store;
    std::string ProgramDirectory;
    // The data directory's lock file, also when Start could not take it.
    std::string DataLockPath;
    // The data directory chosen by --data-dir or KESTROVA_DATA_DIR, absolute, when it is not
    // the default one; empty otherwise.
    std::string ChosenDataDirectory;
    std::string LanguageFolder;
    std::string LanguagePath;  // the language file in use; empty for the built-in texts
    std::string Version;
    std::atomic<FeedPosition> BusyFeed{FeedPosition{}};
    std::atomic<FeedPosition> DownloadingFeed{FeedPosition{}};
    CRSSFeedDownloader Downloader;
    UpdateRunner Runner;
    // The search over all feeds; the update runs keep it current.
    ArticleSearchIndex SearchIndex;

  private:
    SingleInstanceLock instanceLock_;  // the user's window, in the runtime directory
    SingleInstanceLock dataLock_;      // the data directory, inside it
    bool ownsDirectory_ = false;
    std::function<bool()> onlineTest_;
    Scheduler scheduler_;
};

}  // namespace kestrova
