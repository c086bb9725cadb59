/*
 * Gives each feed's article store its file name and keeps those names from colliding.
 * ArticleStoreFileName builds the name from group and feed name, or a truncated name plus an
 * FNV-1a hash. DistinctFeedNames first gathers every store file name of groups that are not
 * deleted, and the target group's feed names in lowercase. Take then adds " (n)" until both sets
 * miss and records the result. UniqueFeedDesc and MakeFeedsDistinct both use this, and
 * MakeFeedsDistinct also reissues missing or repeated IDs per group.
 */
#include "core/model/store_file_names.h"

#include <cstdio>
#include <set>

#include "core/model/feed_id.h"
#include "core/model/text_utils.h"
#include "core/model/utf8.h"

namespace kestrova {
namespace {

constexpr std::string_view kStoreSuffix = ".config";
constexpr std::string_view kConfigBaseName = "Kestrova";

// FNV-1a, 64 bits: stable across runs and builds, unlike std::hash.
std::string NameHash(std::string_view text) {
    // The FNV-1a 64-bit offset basis; 1099511628211 is the FNV prime.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char hex[17];
    // 16 hex digits plus the terminating NUL fill the 17 bytes.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

std::string StoreFileKey(const CRSSConfig& group, const std::string& desc) {
    return ArticleStoreFileName(group.Name, desc);
}

}  // namespace

std::string ArticleStoreFileName(const std::string& groupName, const std::string& feedDesc) {
    std::string joined = groupName + feedDesc;
    for (char& c : joined) {
        if (c == '/') {
            c = '_';
        }
    }
    // Example: a joined name of 250 bytes plus the 7 of ".config" is 257, over 255, so it is
    // hashed.
    const bool tooLong = joined.size() + kStoreSuffix.size() > kMaxFileNameBytes;
    // Compared without case: on a file system that ignores case the two would be one file.
    const bool configName = AsciiLower(joined) == AsciiLower(kConfigBaseName);
    if (!tooLong && !configName) {
        return joined + std::string(kStoreSuffix);
    }
    const std::string hash = "~" + NameHash(joined);
    // 255 minus 7 for ".config" minus 17 for "~" and 16 hex digits leaves 231 bytes of the joined
    // name.
    const std::size_t room = kMaxFileNameBytes - kStoreSuffix.size() - hash.size();
    return Utf8TruncateBytes(joined, room) + hash + std::string(kStoreSuffix);
}

DistinctFeedNames::DistinctFeedNames(const CConfig& config, std::int32_t group,
                                     std::optional<std::size_t> self)
    : groupName_(config.Group(group).Name) {
    for (std::int32_t g = 0; g < config.GroupCount(); ++g) {
        const CRSSConfig& other = config.Group(g);
        // Feeds of deleted groups are skipped, so the names and files they held count as free.
        if (other.Deleted != 0) {
            continue;
        }
        const std::vector<Subscription>& feeds = other.Feeds();
        for (std::size_t f = 0; f < feeds.size(); ++f) {
            // The feed itself is left out, so keeping its current name never forces a suffix.
            if (g == group && self && f == *self) {
                continue;
            }
            files_.insert(StoreFileKey(other, feeds[f].Desc));
            if (g == group) {
                namesInGroup_.insert(AsciiLower(feeds[f].Desc));
            }
        }
    }
}

std::string DistinctFeedNames::Take(const std::string& desc) {
    std::string candidate = desc;
    // Each candidate is built from the original `desc`: "News", then "News (2)", "News (3)", never
    // "News (2) (3)".
    for (int n = 2; files_.count(ArticleStoreFileName(groupName_, candidate)) != 0 ||
                    namesInGroup_.count(AsciiLower(candidate)) != 0;
         ++n) {
        candidate = desc + " (" + std::to_string(n) + ")";
    }
    // Recorded so the next Take on the same object avoids this name too.
    files_.insert(ArticleStoreFileName(groupName_, candidate));
    namesInGroup_.insert(AsciiLower(candidate));
    return candidate;
}

std::string UniqueFeedDesc(const CConfig& config, std::int32_t group, const std::string& desc,
                           std::optional<std::size_t> self) {
    return DistinctFeedNames(config, group, self).Take(desc);
}

void MakeFeedsDistinct(CConfig& config, const std::vector<std::vector<bool>>& numericIds) {
    std::unordered_set<std::string> files;
    for (std::int32_t g = 0; g < config.GroupCount(); ++g) {
        CRSSConfig& group = config.Group(g);
        std::set<std::uint32_t> ids;
        for (std::size_t f = 0; f < group.FeedCount(); ++f) {
            Subscription& feed = group.Feed(f);
            // A group or feed missing from `numericIds` counts as not numeric and gets a fresh ID.
            const bool numeric = static_cast<std::size_t>(g) < numericIds.size() &&
                                 f < numericIds[static_cast<std::size_t>(g)].size() &&
                                 numericIds[static_cast<std::size_t>(g)][f];
            if (!numeric || ids.count(feed.ID) != 0) {
                // Fresh, and free among all IDs of the group, those below included.
                std::vector<std::uint32_t> taken = group.Ids();
                taken.insert(taken.end(), ids.begin(), ids.end());
                feed.ID = DrawFreeFeedId(taken, FeedIdSeedFromClock()).value_or(feed.ID);
            }
            ids.insert(feed.ID);
            // `files` spans all groups in load order, so the first feed keeps its name and only a
            // later one with the same store file is renamed.
            if (files.count(StoreFileKey(group, feed.Desc)) != 0) {
                feed.Desc = UniqueFeedDesc(config, g, feed.Desc, f);
            }
            files.insert(StoreFileKey(group, feed.Desc));
        }
    }
}

}  // namespace kestrova
