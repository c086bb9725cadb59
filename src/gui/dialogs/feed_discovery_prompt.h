#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/fetch/feed_discovery.h"

class QString;
class QWidget;

namespace kestrova {

// Runs the feed search for `url` on a worker thread while the event loop goes on, so that the
// window stays responsive; `timeOutSeconds` bounds it like a feed download. Nothing when it
// was cut short: `cancel` turned true (the user's Cancel) or the program is ending (its event
// loops were told to exit); either ends the search within a fraction of a second. `onStep`
// gets the line that says what the search does now, on the calling thread.
std::optional<DiscoveryResult> DiscoverFeedsWhileWaiting(
    const std::string& url, int timeOutSeconds, std::atomic<bool>& cancel,
    const std::function<void(const QString& step)>& onStep);

// Lets the user pick one of the feeds found; nothing when cancelled. `guessed`: the address
// was no feed and its page named none, so these were found at the site's usual places and
// may not be the feed meant (asked even for a single one).
std::optional<std::size_t> ChooseDiscoveredFeed(QWidget* parent,
                                                const std::vector<DiscoveredFeed>& feeds,
                                                bool guessed);

}  // namespace kestrova
