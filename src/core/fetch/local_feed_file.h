#pragma once

#include <ctime>
#include <string>

#include "core/fetch/feed_reading.h"

namespace kestrova {

// A feed saved as a file of this computer (a browser's download of a feed, say), read as an
// update reads a download.
struct LocalFeedFile {
    // False when the file cannot be read or is no feed: Reason then says why, in the current
    // language and naming the file.
    bool Ok = false;
    std::string Reason;
    std::string Title;
    // The web address the document says it is published at (an Atom link with rel="self",
    // also inside an RSS channel); empty when it names none. Subscribing takes this address:
    // the file itself is never fetched again.
    std::string OwnAddress;
    FeedReading Reading;
};

// Files larger than a download may be are refused unread.
LocalFeedFile ReadLocalFeedFile(const std::string& path, std::time_t now);

}  // namespace kestrova
