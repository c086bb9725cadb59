#include "core/fetch/url_check.h"

#include "core/lang/load_text.h"
#include "core/lang/text_format.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "core/fetch/curl_url_handles.h"
#include "core/model/article_store.h"
#include "core/model/config_file.h"
#include "core/model/text_utils.h"
#include "core/model/utf8.h"

namespace kestrova {
namespace {

std::string UrlPart(CURLU* handle, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(handle, part, &raw, 0) != CURLUE_OK) {
        return {};
    }
    const CurlText text(raw);
    return text ? std::string(text.get()) : std::string();
}

// An address reduced to what tells feeds apart: without its scheme, with its host in lower
// case and without a trailing "/". Most sites answer http and https alike.
std::string ComparableAddress(const std::string& url) {
    std::string rest(Trim(url));
    const std::size_t scheme = rest.find("://");
    if (scheme != std::string::npos) {
        rest.erase(0, scheme + 3);
    }
    const std::size_t hostEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string comparable = AsciiLower(rest.substr(0, hostEnd)) + rest.substr(hostEnd);
    while (!comparable.empty() && comparable.back() == '/') {
        comparable.pop_back();
    }
    return comparable;
}

std::size_t CharacterCount(std::string_view text) {
    return IsValidUtf8(text) ? Utf8Length(text) : text.size();
}

// Names were compared in the legacy 8-bit code page, Windows-1252, so the letters of that
// code page fold here too: ASCII, the Latin-1 capitals and the four capitals beyond Latin-1
// (Œ, Š, Ž, Ÿ). Without this, "Ärger" and "ärger" would pass as two names.
std::string FoldCase(std::string_view text) {
    std::string folded = AsciiLower(text);
    for (std::size_t i = 0; i + 1 < folded.size(); ++i) {
        auto lead = static_cast<unsigned char>(folded[i]);
        auto next = static_cast<unsigned char>(folded[i + 1]);
        if (lead == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
            // U+00C0..U+00DE without the multiplication sign: add 0x20.
            folded[i + 1] = static_cast<char>(next + 0x20);
        } else if (lead == 0xC5 && (next == 0x92 || next == 0xA0 || next == 0xBD)) {
            folded[i + 1] = static_cast<char>(next + 1);
        } else if (lead == 0xC5 && next == 0xB8) {
            // Ÿ folds to ÿ, which lies in Latin-1.
            folded[i] = static_cast<char>(0xC3);
            folded[i + 1] = static_cast<char>(0xBF);
        }
    }
    return folded;
}

bool ValidGroup(const CConfig& config, std::int32_t group) {
    return group >= 0 && group < config.GroupCount();
}

// The store files of every feed of the groups still in use, except the feeds `skip` accepts.
template <typename Skip>
std::unordered_set<std::string> StoreFilesOfOtherFeeds(const CConfig& config,
                                                       const std::string& programDirectory,
                                                       Skip skip) {
    std::unordered_set<std::string> paths;
    // The configuration ends in ".config" like the store files and lies beside them.
    paths.insert(programDirectory + kConfigFileName);
    for (std::int32_t g = 0; g < config.GroupCount(); ++g) {
        const CRSSConfig& group = config.Group(g);
        // A deleted group's files are gone already; its feeds stay listed until the restart.
        if (group.Deleted != 0) {
            continue;
        }
        const std::vector<Subscription>& feeds = group.Feeds();
        for (std::size_t f = 0; f < feeds.size(); ++f) {
            if (!skip(g, f)) {
                paths.insert(ArticleStorePath(programDirectory, group.Name, feeds[f].Desc));
            }
        }
    }
    return paths;
}

bool IsDuplicateFeedName(const CConfig& config, FeedPosition context, const std::string& name) {
    const std::string key = FoldCase(name);
    const std::vector<Subscription>& feeds = config.Group(context.Group).Feeds();
    for (std::size_t f = 0; f < feeds.size(); ++f) {
        if (static_cast<std::int32_t>(f) != context.Feed && FoldCase(feeds[f].Desc) == key) {
            return true;
        }
    }
    return false;
}

// Group "A" with feed "BC" and group "AB" with feed "C" would both write "ABC.config".
bool SharesFeedStoreFile(const CConfig& config, const std::string& programDirectory,
                         FeedPosition context, const std::string& name) {
    const std::unordered_set<std::string> others =
        StoreFilesOfOtherFeeds(config, programDirectory, [&](std::int32_t g, std::size_t f) {
            return g == context.Group && static_cast<std::int32_t>(f) == context.Feed;
        });
    const std::string& groupName = config.Group(context.Group).Name;
    return others.count(ArticleStorePath(programDirectory, groupName, name)) != 0;
}

bool IsDuplicateGroupName(const CConfig& config, std::int32_t editGroup, const std::string& name) {
    const std::string key = FoldCase(name);
    const std::string storedKey = editGroup < 0 ? FoldCase(MakeFileNameSafe(name)) : key;
    for (std::int32_t g = 0; g < config.GroupCount(); ++g) {
        if (g == editGroup) {
            continue;
        }
        const std::string other = FoldCase(config.Group(g).Name);
        if (other == key || other == storedKey) {
            return true;
        }
    }
    return false;
}

bool SharesGroupStoreFile(const CConfig& config, const std::string& programDirectory,
                          std::int32_t editGroup, const std::string& name) {
    // A new group has no feeds yet; its first feed is checked when it is added.
    if (!ValidGroup(config, editGroup)) {
        return false;
    }
    const std::unordered_set<std::string> others = StoreFilesOfOtherFeeds(
        config, programDirectory, [&](std::int32_t g, std::size_t) { return g == editGroup; });
    for (const Subscription& feed : config.Group(editGroup).Feeds()) {
        if (others.count(ArticleStorePath(programDirectory, name, feed.Desc)) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsValidFeedUrl(const std::string& url) {
    // libcurl stops reading at a NUL; the rest would pass unseen.
    if (url.find('\0') != std::string::npos) {
        return false;
    }
    const CurlUrl handle(curl_url());
    if (!handle ||
        curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK) {
        return false;
    }
    const std::string scheme = UrlPart(handle.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https") {
        return false;
    }
    // libcurl also takes "http:/host" and "http:///host"; a feed address spells out "//" and
    // starts its host right after it.
    const std::size_t authority = scheme.size() + 3;
    if (url.compare(scheme.size(), 3, "://") != 0 || url.size() <= authority ||
        url[authority] == '/') {
        return false;
    }
    const std::string host = UrlPart(handle.get(), CURLUPART_HOST);
    if (host.empty() || CharacterCount(host) > kMaxFeedUrlHostLength) {
        return false;
    }
    // Measured on the text as typed: libcurl adds a "/" to an empty path.
    const std::size_t pathStart = url.find_first_of("/?#", authority);
    const std::string_view path = pathStart == std::string::npos
                                      ? std::string_view()
                                      : std::string_view(url).substr(pathStart);
    return CharacterCount(path) <= kMaxFeedUrlPathLength;
}

FeedEntryProblem CheckFeedEntry(const CConfig& config, const std::string& programDirectory,
                                FeedPosition context, const std::string& name,
                                const std::string& url) {
    if (name.empty()) {
        return FeedEntryProblem::EmptyName;
    }
    if (!IsValidFeedUrl(url)) {
        return FeedEntryProblem::InvalidUrl;
    }
    return CheckFeedName(config, programDirectory, context, name);
}

FeedEntryProblem CheckFeedName(const CConfig& config, const std::string& programDirectory,
                               FeedPosition context, const std::string& name) {
    if (!ValidGroup(config, context.Group)) {
        return FeedEntryProblem::None;
    }
    if (IsDuplicateFeedName(config, context, name)) {
        return FeedEntryProblem::DuplicateName;
    }
    if (SharesFeedStoreFile(config, programDirectory, context, name)) {
        return FeedEntryProblem::SharedStoreFile;
    }
    return FeedEntryProblem::None;
}

GroupEntryProblem CheckGroupEntry(const CConfig& config, const std::string& programDirectory,
                                  std::int32_t editGroup, const std::string& name) {
    if (name.empty()) {
        return GroupEntryProblem::EmptyName;
    }
    if (IsDuplicateGroupName(config, editGroup, name)) {
        return GroupEntryProblem::DuplicateName;
    }
    if (SharesGroupStoreFile(config, programDirectory, editGroup, name)) {
        return GroupEntryProblem::SharedStoreFile;
    }
    return GroupEntryProblem::None;
}

std::vector<std::string> AddressesToTry(const std::string& typed) {
    if (IsValidFeedUrl(typed)) {
        return {typed};
    }
    if (typed.empty() || typed.find("://") != std::string::npos) {
        return {};
    }
    // Only what reads as a host name is completed: a single word like "nonsense" is more
    // likely a slip than a machine of the local network.
    const std::string host = AsciiLower(typed.substr(0, typed.find_first_of(":/?#")));
    if (host.find('.') == std::string::npos && host != "localhost" && typed.front() != '[') {
        return {};
    }
    std::vector<std::string> addresses{"https://" + typed, "http://" + typed};
    if (!IsValidFeedUrl(addresses.front())) {
        return {};
    }
    return addresses;
}

bool SameFeedAddress(const std::string& a, const std::string& b) {
    return ComparableAddress(a) == ComparableAddress(b);
}

std::optional<FeedPosition> FindSubscribedFeed(const CConfig& config, const std::string& url,
                                               FeedPosition skip) {
    const std::string wanted = ComparableAddress(url);
    for (std::int32_t group = 0; group < config.GroupCount(); ++group) {
        const CRSSConfig& entries = config.Group(group);
        if (entries.Deleted) {
            continue;
        }
        for (std::size_t feed = 0; feed < entries.FeedCount(); ++feed) {
            const FeedPosition here{group, static_cast<std::int32_t>(feed)};
            if (here != skip && ComparableAddress(entries.Feed(feed).Link) == wanted) {
                return here;
            }
        }
    }
    return std::nullopt;
}

std::string AlreadySubscribedText(const CConfig& config, FeedPosition where) {
    const CRSSConfig& group = config.Group(where.Group);
    return FormatLoadedText(20133,
                            "Diese Adresse ist bereits abonniert: als „%s“ in der Gruppe „%s“.",
                            {group.Feed(static_cast<std::size_t>(where.Feed)).Desc, group.Name});
}

std::string FeedEntryProblemText(FeedEntryProblem problem) {
    switch (problem) {
        case FeedEntryProblem::EmptyName:
            return LoadText(19002, "Bitte geben Sie einen Anzeigenamen für diesen RSS Feed an.");
        case FeedEntryProblem::InvalidUrl:
            return LoadText(19003, "Bitte geben Sie einen gültigen Link zu diesem RSS Feed an.");
        case FeedEntryProblem::DuplicateName:
            return LoadText(19004,
                            "Ein RSS Feed mit diesem Namen existiert bereits in dieser Gruppe.");
        case FeedEntryProblem::SharedStoreFile:
            return LoadText(19010,
                            "Mit diesem Namen würden zwei RSS Feeds dieselbe Artikeldatei "
                            "verwenden. Bitte wählen Sie einen anderen Namen.");
        case FeedEntryProblem::None:
            break;
    }
    return {};
}

}  // namespace kestrova
