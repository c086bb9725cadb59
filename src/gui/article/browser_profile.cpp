#include "gui/article/browser_profile.h"

#include <QCoreApplication>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include "core/app/browser_data.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

struct ProfileState {
    QWebEngineProfile* Profile = nullptr;
    std::string ProgramDirectory;
};

ProfileState& State() {
    static ProfileState state;
    return state;
}

// A named profile makes the folder QtWebEngine/<name> under the user's application data (in
// ~/.local/share) as it is built, before it can be told where its files go. While it is
// built, the application data lies in the browser's own folder of the data directory (which
// keeps that empty folder), so that nothing of this data directory's browser lands outside it.
// Called before the update threads run: nothing else reads the environment meanwhile.
class ApplicationDataRedirect {
  public:
    explicit ApplicationDataRedirect(const std::string& directory)
        : saved_(qgetenv("XDG_DATA_HOME")), wasSet_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(directory));
    }
    ~ApplicationDataRedirect() {
        if (wasSet_) {
            qputenv("XDG_DATA_HOME", saved_);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
    }
    ApplicationDataRedirect(const ApplicationDataRedirect&) = delete;
    ApplicationDataRedirect& operator=(const ApplicationDataRedirect&) = delete;

  private:
    QByteArray saved_;
    bool wasSet_;
};

}  // namespace

QWebEngineProfile* BrowserProfile() {
    ProfileState& state = State();
    if (state.Profile == nullptr) {
        // Off the record: nothing of it reaches the disk.
        state.Profile = new QWebEngineProfile(QCoreApplication::instance());
    }
    return state.Profile;
}

void UseBrowserDataDirectory(const std::string& programDirectory) {
    ProfileState& state = State();
    if (state.Profile != nullptr && state.ProgramDirectory == programDirectory) {
        return;
    }
    RemoveBrowserDataIfRequested(programDirectory);
    // A profile of a name keeps its files; panes still open on an earlier profile keep it
    // alive (it belongs to the application object) until the program ends.
    QWebEngineProfile* profile = nullptr;
    {
        const ApplicationDataRedirect redirect(BrowserDirectory(programDirectory));
        profile = new QWebEngineProfile(QStringLiteral("Kestrova"), QCoreApplication::instance());
    }
    profile->setPersistentStoragePath(ToQString(BrowserStorageDirectory(programDirectory)));
    profile->setCachePath(ToQString(BrowserCacheDirectory(programDirectory)));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    // Cookies that sites mark as lasting are kept; session cookies end with the program, as
    // in any browser.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    state.Profile = profile;
    state.ProgramDirectory = programDirectory;
}

void ClearBrowserData() {
    QWebEngineProfile* profile = BrowserProfile();
    profile->cookieStore()->deleteAllCookies();
    profile->clearHttpCache();
    profile->clearAllVisitedLinks();
    const std::string& directory = State().ProgramDirectory;
    if (!profile->isOffTheRecord() && !directory.empty()) {
        RequestBrowserDataRemoval(directory);
    }
}

}  // namespace kestrova
