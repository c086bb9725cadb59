#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/fetch/feed_discovery.h"

class QWidget;

namespace kestrova {

// Runs the feed search for `url` on a worker thread while the window stays responsive under
// the wait cursor; `timeOutSeconds` bounds it like a feed download.
DiscoveryResult DiscoverFeedsWhileWaiting(QWidget* parent, const std::string& url,
                                          int timeOutSeconds);

// Lets the user pick one of several feeds found on a page; nothing when cancelled.
std::optional<std::size_t> ChooseDiscoveredFeed(QWidget* parent,
                                                const std::vector<DiscoveredFeed>& feeds);

}  // namespace kestrova
