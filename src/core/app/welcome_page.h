#pragma once

#include <string>

#include "core/update/maker_site.h"

namespace kestrova {

// The page shown in the browser pane while the root of the feed tree is selected: what the
// program can do and links to the maker's home and FAQ pages. Texts come from
// the current language, with the German built-in texts where it has none. `loginStartOn`:
// whether the program starts at login now (the setting and the entry in place), so that the
// page never promises a login start the user has switched off.
std::string BuildWelcomePage(const MakerSite& site, bool loginStartOn);

}  // namespace kestrova
