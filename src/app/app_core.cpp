/*
 * Starts the windowless core in a fixed order: it takes the single-instance lock and stops if
 * another process holds it, then resolves the data directory and the language folder, installs the
 * chosen language and loads the configuration from the data directory. ConfigPath and
 * SaveConfiguration build on ProgramDirectory, so Start must have run first.
 */
#include "app/app_core.h"

#include "app/program_directory.h"
#include "lang/language_choice.h"
#include "lang/load_text.h"
#include "lang/user_language.h"
#include "model/config_file.h"

namespace kestrova {

StartupResult CAppCore::Start(const StartupOptions& options) {
    // Only HeldElsewhere stops startup; any other result of the lock carries on.
    if (instanceLock_.TryAcquire() == SingleInstanceLock::Result::HeldElsewhere) {
        return StartupResult::AlreadyRunning;
    }

    ProgramDirectory = ResolveProgramDirectory(CurrentDataDirectorySources(options.DataDirectory));
    LanguageFolder = options.LanguageFolder ? WithTrailingSlash(*options.LanguageFolder)
                                            : LanguageDirectory(ExecutableDirectory());

    LanguageChoice language =
        ChooseStartupLanguage(options.SavedLanguagePath, LanguageFolder, UserLanguageId());
    LanguagePath = language.Path;
    SetCurrentLanguage(std::move(language.Language));

    Version = kVersion;

    LoadConfig(Store, ConfigPath());
    // The load's result is not checked: whatever left the store with no groups ends with one
    // default group.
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

}  // namespace kestrova
