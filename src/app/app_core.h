#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "app/single_instance.h"
#include "model/subscription_model.h"

namespace kestrova {

inline constexpr const char* kVersion = "0.9.8.1075";

struct StartupOptions {
    std::optional<std::string> DataDirectory;   // --data-dir
    std::string SavedLanguagePath;              // the user's saved language choice, if any
    std::optional<std::string> LanguageFolder;  // overrides languages/ beside the program
};

enum class StartupResult {
    Started,
    AlreadyRunning,  // another process of the program holds the single-instance lock
};

// The parts of the application that need no window: the single-instance lock, the data
// directory, the language, the version and the loaded configuration. The desktop program
// and the command-line tool both start through it.
class CAppCore {
  public:
    StartupResult Start(const StartupOptions& options);

    std::string ConfigPath() const;
    bool SaveConfiguration() const;

    CConfig Store;
    std::string ProgramDirectory;
    std::string LanguageFolder;
    std::string LanguagePath;  // the language file in use; empty for the built-in texts
    std::string Version;
    std::atomic<FeedPosition> BusyFeed{FeedPosition{}};
    std::atomic<FeedPosition> DownloadingFeed{FeedPosition{}};

  private:
    SingleInstanceLock instanceLock_;
};

}  // namespace kestrova
