#pragma once

#include <cstdint>
#include <string>

#include "core/model/subscription_model.h"

namespace kestrova {

// Marks every article of one feed read, in its store file and in its unread count. The file
// is changed under the article files' lock, and the count is set while that lock is held, so
// articles that an update merges meanwhile are either marked with the rest or counted after:
// never lost, never counted twice. Returns how many articles were unread; 0 also when the
// indices name no feed or the file cannot be written (it then stays as it was).
std::uint32_t MarkFeedRead(CConfig& store, const std::string& programDirectory, std::int32_t group,
                           std::size_t feed);

// Every feed of one group; returns the sum.
std::uint32_t MarkGroupRead(CConfig& store, const std::string& programDirectory,
                            std::int32_t group);

// Every feed of every group that is not deleted; returns the sum.
std::uint32_t MarkAllRead(CConfig& store, const std::string& programDirectory);

}  // namespace kestrova
