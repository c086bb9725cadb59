#pragma once

#include <optional>

#include "core/model/subscription_model.h"

namespace kestrova {

// The next feed after `from` in tree order (groups in order, feeds in order within a group,
// deleted groups left out) whose unread count is above 0, going round past the end; with
// `forward` false the previous one. `from` may name a group only (feed -1: the search starts
// at that group's first feed, or its last one backwards) or nothing (from the top or the
// bottom). `from` itself comes last. Nothing when no feed has unread articles.
std::optional<FeedPosition> NextFeedWithUnread(const CConfig& store, FeedPosition from,
                                               bool forward);

}  // namespace kestrova
