#include "core/app/app_core.h"

#include "core/app/program_directory.h"
#include "core/fetch/online_check.h"
#include "core/lang/language_choice.h"
#include "core/lang/load_text.h"
#include "core/lang/user_language.h"
#include "core/model/config_file.h"
#include "core/model/file_utils.h"
#include "core/model/unread_recount.h"

namespace kestrova {

CAppCore::CAppCore()
    : Downloader(Store, ProgramDirectory, Version, BusyFeed, DownloadingFeed),
      Runner(Store, Downloader, BusyFeed),
      SearchIndex(Store, ProgramDirectory),
      // A tick during a run joins it, or follows it when it was a smaller one.
      scheduler_([this] { Runner.Request(UpdateRequest::AllGroupsRun(true)); },
                 [this] { return static_cast<std::int64_t>(Store.ScheduleMinutes.load()); },
                 [this] { return onlineTest_ ? onlineTest_() : IsOnline(); }) {
    // The merges only take note of the files they wrote; the index reads them once the run is
    // over, on the update thread, so that neither a merge nor the window waits for it.
    Downloader.SetStoredHook([this](const std::string& file) { SearchIndex.NoteChanged(file); });
    Runner.SetRunEndHook([this] { SearchIndex.ApplyNoted(); });
}

CAppCore::~CAppCore() {
    // Stop the threads before the store they use goes away.
    scheduler_.SetScheduler(false);
    SearchIndex.Stop();
    Runner.SetExiting();
    Runner.Wait();
    if (ownsDirectory_) {
        RemoveTemporaryFiles();
    }
}

StartupResult CAppCore::Start(const StartupOptions& options) {
    // A window that cannot take the per-user lock still runs: the data directory's own lock
    // below is what keeps two writers apart.
    if (options.OneWindowPerUser &&
        instanceLock_.TryAcquire() == SingleInstanceLock::Result::HeldElsewhere) {
        return StartupResult::AlreadyRunning;
    }

    // The language comes first, so that even a refusal is told in the user's language.
    LanguageFolder = options.LanguageFolder ? WithTrailingSlash(*options.LanguageFolder)
                                            : LanguageDirectory(ExecutableDirectory());

    LanguageChoice language =
        ChooseStartupLanguage(options.SavedLanguagePath, LanguageFolder, UserLanguageId());
    LanguagePath = language.Path;
    SetCurrentLanguage(std::move(language.Language));

    const DataDirectorySources sources = CurrentDataDirectorySources(options.DataDirectory);
    const std::string directory = ResolveProgramDirectory(sources);
    DataLockPath = SingleInstanceLock::DataDirectoryLockPath(directory);
    const SingleInstanceLock::Result lock = dataLock_.TryAcquire(DataLockPath);
    if (lock == SingleInstanceLock::Result::HeldElsewhere) {
        instanceLock_.Release();
        return StartupResult::DataDirectoryInUse;
    }
    // "Unavailable" does not mean that no one else runs: both may have failed to take it.
    if (lock != SingleInstanceLock::Result::Acquired && options.RequireLock) {
        instanceLock_.Release();
        return StartupResult::LockUnavailable;
    }
    ProgramDirectory = directory;
    ChosenDataDirectory = kestrova::ChosenDataDirectory(sources, ProgramDirectory);
    // Only the holder of the lock knows that no other process is saving into the directory.
    ownsDirectory_ = lock == SingleInstanceLock::Result::Acquired;
    if (ownsDirectory_) {
        RemoveTemporaryFiles();
    }
    Version = kVersion;
    onlineTest_ = options.OnlineTest;

    LoadConfig(Store, ConfigPath());
    // A kill between saving an article file and the configuration leaves counts behind that
    // the files no longer have; the count shown is always the file's.
    RecountChangedFeeds(Store, ProgramDirectory, ConfigPath());
    if (Store.GroupCount() < 1) {
        Store.AddGroup(LoadText(11007, "Meine Feeds"));
    }
    return StartupResult::Started;
}

std::string CAppCore::ConfigPath() const {
    return ProgramDirectory + kConfigFileName;
}

bool CAppCore::SaveConfiguration() const {
    return SaveConfig(Store, ConfigPath());
}

FeedMove CAppCore::MoveFeed(std::int32_t group, std::uint32_t feedId, std::int32_t target,
                            const std::string& newName,
                            const std::function<bool()>& saveSubscriptions) {
    const std::optional<FeedSnapshot> feed = Store.SnapshotById(group, feedId);
    const std::optional<std::size_t> index =
        feed ? Store.Group(group).FindFeedById(feedId) : std::nullopt;
    if (index &&
        (Runner.IsDownloading(group, feedId) ||
         DownloadingFeed.load() == FeedPosition{group, static_cast<std::int32_t>(*index)})) {
        FeedMove refused;
        refused.Problem = FeedMoveProblem::BeingUpdated;
        refused.Group = group;
        refused.Feed = *index;
        refused.Id = feedId;
        return refused;
    }
    return MoveFeedToGroup(Store, ProgramDirectory, group, feedId, target, newName,
                           saveSubscriptions);
}

void CAppCore::RemoveTemporaryFiles() const {
    RemoveFileIfExists(Downloader.TempPath());
    RemoveInterruptedSaves(ProgramDirectory);
}

}  // namespace kestrova
