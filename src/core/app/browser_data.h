#pragma once

#include <string>

// Where the browser pane keeps cookies, logins, cache and site storage: its own folder in the
// data directory, so that every data directory (and every test) has a browser of its own.
namespace kestrova {

// <programDirectory>browser/ with the storage and cache folders the engine fills.
std::string BrowserDirectory(const std::string& programDirectory);
std::string BrowserStorageDirectory(const std::string& programDirectory);
std::string BrowserCacheDirectory(const std::string& programDirectory);

// Notes that everything in the browser folder is to go. The engine keeps some of it (site
// storage, databases) open while it runs, so the folder itself is removed at the next start.
// False when the note could not be written.
bool RequestBrowserDataRemoval(const std::string& programDirectory);

// Removes the browser folder when its removal was requested; called before the engine uses it.
// True when it was removed.
bool RemoveBrowserDataIfRequested(const std::string& programDirectory);

}  // namespace kestrova
