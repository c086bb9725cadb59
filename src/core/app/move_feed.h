#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/model/subscription_model.h"

namespace kestrova {

// Why a feed stayed in its group.
enum class FeedMoveProblem {
    None,
    SameGroup,        // the target is the feed's own group: nothing to do
    NoSuchFeed,       // the feed or the target group is gone (or the target is deleted)
    BeingUpdated,     // the feed is being downloaded right now
    DuplicateName,    // the target group has a feed of this name
    SharedStoreFile,  // its article file in the target group would be another feed's
    NoFreeId,         // the target group has no free feed ID
    CannotMoveFile,   // the article file could not be put into place
    CannotSave,       // the subscriptions could not be written
};

struct FeedMove {
    FeedMoveProblem Problem = FeedMoveProblem::None;
    // Where the feed is now: in the target group after a move, else where it was.
    std::int32_t Group = -1;
    std::size_t Feed = 0;
    std::uint32_t Id = 0;
};

// Moves the feed with ID `feedId` of `group` into the group `target`, at its end, with its
// article file, read marks and unread count, so that no article counts as new at its next
// update. With `newName` not empty the feed takes that name on the way, in the same steps.
// `saveSubscriptions` writes the configuration with the feed in its new place.
//
// The order keeps the articles through a kill at any moment: the file is first linked (or
// copied) to its new name, then the configuration is saved, and only then is the old name
// removed. The saved configuration therefore always names a file that holds the articles; a
// kill between the steps at worst leaves a stray copy under the name not in use. When the save
// fails, the move is undone. Holds the article files' lock throughout, so an update never
// merges into a file that is being moved.
FeedMove MoveFeedToGroup(CConfig& store, const std::string& programDirectory, std::int32_t group,
                         std::uint32_t feedId, std::int32_t target, const std::string& newName,
                         const std::function<bool()>& saveSubscriptions);

// The message that refuses `move`, naming the feed and the target group; empty for None and
// SameGroup.
std::string FeedMoveProblemText(FeedMoveProblem problem, const std::string& feedName,
                                const std::string& targetName);

}  // namespace kestrova
