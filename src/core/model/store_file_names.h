#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/model/subscription_model.h"

// Every feed keeps its articles in a file of its own; these rules keep those files apart.
namespace kestrova {

// The longest file name the file systems we run on take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// The store file name of a feed, without the directory: the group name and the feed name
// joined, then ".config", as earlier versions named it. A "/" becomes "_" so the file stays in
// the program directory. Two cases get a stable name of their own instead, made of the start
// of that name and a hash of all of it: a name too long for the file system, and the name of
// the configuration file itself.
std::string ArticleStoreFileName(const std::string& groupName, const std::string& feedDesc);

// Hands out feed names for one group that keep every feed's store file apart: `desc`, or the
// first of "desc (2)", "desc (3)", ... that no other feed of the group has (ignoring case)
// and whose store file no other feed of any group that is not deleted uses. `self` is the
// feed's own index in `group`, which never counts against it. Names handed out count as
// taken for the next ones, so a whole import is checked in one pass.
class DistinctFeedNames {
  public:
    DistinctFeedNames(const CConfig& config, std::int32_t group,
                      std::optional<std::size_t> self = std::nullopt);
    std::string Take(const std::string& desc);

  private:
    std::string groupName_;
    std::unordered_set<std::string> files_;
    std::unordered_set<std::string> namesInGroup_;
};

// One name from DistinctFeedNames.
std::string UniqueFeedDesc(const CConfig& config, std::int32_t group, const std::string& desc,
                           std::optional<std::size_t> self = std::nullopt);

// After a configuration was loaded (it may have been edited by hand or come from elsewhere):
// a feed whose ID is not a number, or repeats an ID of its group, gets a fresh ID, and a feed
// whose store file another feed above it already uses gets a distinct name. `numericIds`
// tells, per group and feed in load order, whether the file gave the ID as a number.
void MakeFeedsDistinct(CConfig& config, const std::vector<std::vector<bool>>& numericIds);

}  // namespace kestrova
