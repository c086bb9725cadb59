#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/subscription_model.h"

namespace kestrova {

// The articles a bulk read mark changed in one feed, as they can be found again (a merge may
// move them down the file meanwhile): enough to take the mark back.
struct MarkedFeed {
    std::int32_t Group = -1;
    std::uint32_t FeedId = 0;
    struct Article {
        std::string Guid;
        std::string Link;
        std::string Title;
    };
    std::vector<Article> Articles;
};

// Marks every article of one feed read, in its store file and in its unread count. The file
// is changed under the article files' lock, and the count is set while that lock is held, so
// articles that an update merges meanwhile are either marked with the rest or counted after:
// never lost, never counted twice. Returns how many articles were unread; 0 also when the
// indices name no feed or the file cannot be written (it then stays as it was).
// With `undo`, what was marked is added to it.
std::uint32_t MarkFeedRead(CConfig& store, const std::string& programDirectory, std::int32_t group,
                           std::size_t feed, std::vector<MarkedFeed>* undo = nullptr);

// Every feed of one group; returns the sum.
std::uint32_t MarkGroupRead(CConfig& store, const std::string& programDirectory, std::int32_t group,
                            std::vector<MarkedFeed>* undo = nullptr);

// Every feed of every group that is not deleted; returns the sum.
std::uint32_t MarkAllRead(CConfig& store, const std::string& programDirectory,
                          std::vector<MarkedFeed>* undo = nullptr);

// Takes back what a bulk read mark did: the articles it marked are unread again, in their
// files and counts, wherever a merge moved them meanwhile. Articles the user deleted since
// stay deleted; a feed gone meanwhile is passed over. Returns how many became unread.
std::uint32_t UndoMarkRead(CConfig& store, const std::string& programDirectory,
                           const std::vector<MarkedFeed>& marked);

}  // namespace kestrova
