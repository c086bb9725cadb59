#pragma once

#include <string>

class QWebEngineProfile;

namespace kestrova {

// The profile of every browser pane. After UseBrowserDataDirectory it keeps cookies, logins,
// cache and site storage in the data directory from one run to the next; before (as in tests
// that do not ask for it) it keeps nothing on disk.
QWebEngineProfile* BrowserProfile();

// Puts the browser's files under `programDirectory` (removing them first when the user asked
// to clear them); panes made afterwards use that profile.
void UseBrowserDataDirectory(const std::string& programDirectory);

// "Browserdaten löschen": cookies, cache and visited links go at once; site storage, which the
// engine keeps open, goes with the browser folder at the next start.
void ClearBrowserData();

}  // namespace kestrova
