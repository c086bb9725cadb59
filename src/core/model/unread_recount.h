#pragma once

#include <string>

#include "core/model/subscription_model.h"

namespace kestrova {

// Sets the unread count of every feed whose article file may hold another count than the
// configuration to the count of the file: files written at or after the configuration file
// (the program ended between the two saves, by a kill or a crash). Files older than the
// configuration were counted when it was saved, so a start reads only the few files that
// changed since. Returns how many feeds were recounted.
std::size_t RecountChangedFeeds(CConfig& store, const std::string& programDirectory,
                                const std::string& configPath);

}  // namespace kestrova
