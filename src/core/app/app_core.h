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

namespace kestrova {

struct StartupOptions {
    std::optional<std::string> DataDirectory;   // --data-dir
    std::string SavedLanguagePath;              // the user's saved language choice, if any
    std::optional<std::string> LanguageFolder;  // overrides languages/ beside the program
    std::function<bool()> OnlineTest;  // the scheduler's online test; empty: the network interfaces
    // Give up when the single-instance lock cannot be taken at all (its file cannot be
    // created): for a caller that is about to change files and must not do so beside a
    // running instance it cannot see.
    bool RequireLock = false;
};

enum class StartupResult {
    Started,
    AlreadyRunning,   // another process of the program holds the single-instance lock
    LockUnavailable,  // RequireLock, and the lock could not be taken for another reason
};

// The parts of the application that need no window: the single-instance lock, the data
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

  private:
    SingleInstanceLock instanceLock_;
    bool ownsDirectory_ = false;
    std::function<bool()> onlineTest_;
    Scheduler scheduler_;
};

}  // namespace kestrova
