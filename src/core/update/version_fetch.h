#pragma once

#include <string>

#include "core/update/maker_site.h"

namespace kestrova {

// Asks the maker's server for the newest version; empty when it cannot be reached within
// `timeOutSeconds` or its answer names none. Blocks the calling thread.
std::string FetchRemoteVersion(const MakerSite& site, int timeOutSeconds);

}  // namespace kestrova
