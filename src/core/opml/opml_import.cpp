#include "core/opml/opml_import.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/model/text_utils.h"
#include "core/model/xml_document.h"

namespace kestrova {
namespace {

// An empty <title> counts as a title: the owner's name stands in only when there is none.
std::string GroupNameOf(const XmlNode& document) {
    if (const XmlNode title = document.SelectSingleNode("opml/head/title")) {
        return title.Text();
    }
    if (const XmlNode owner = document.SelectSingleNode("opml/head/ownerName")) {
        return owner.Text();
    }
    return {};
}

bool NameIsTaken(const CConfig& config, const std::string& name) {
    const std::string lowerName = AsciiLower(name);
    for (std::int32_t i = 0; i < config.GroupCount(); ++i) {
        // A deleted group keeps its slot until the next start; refusing its name as well
        // keeps two groups of one name from ever standing side by side in the store.
        if (AsciiLower(config.Group(i).Name) == lowerName) {
            return true;
        }
    }
    return false;
}

// A "text" attribute decides even when it is empty: the title names only outlines that have
// no text at all, so an outline with an empty text is skipped rather than guessed at.
std::string FeedNameOf(const XmlNode& outline) {
    if (std::optional<std::string> text = outline.Attribute("text")) {
        return std::move(*text);
    }
    return outline.Attribute("title").value_or(std::string());
}

// The flat form: the document is one group, its top-level outlines are the feeds.
std::vector<std::int32_t> ImportFlatDocument(CConfig& config, const XmlNode& root) {
    const std::string name = GroupNameOf(root);
    // Only the outlines directly under <body> are feeds.
    const std::vector<XmlNode> outlines = root.SelectNodes("opml/body/outline");
    if (outlines.empty() || name.empty()) {
        return {};
    }
    const std::string safeName = MakeFileNameSafe(name);
    if (NameIsTaken(config, safeName)) {
        return {};
    }
    const std::int32_t group = config.AddGroup(safeName);
    for (const XmlNode& outline : outlines) {
        const std::string feedName = FeedNameOf(outline);
        const std::string url = outline.Attribute("xmlUrl").value_or(std::string());
        if (feedName.empty() || url.empty()) {
            continue;
        }
        if (!config.AddFeed(group, url, MakeFileNameSafe(feedName))) {
            break;  // every feed ID of the group is in use
        }
    }
    return {group};
}

std::vector<XmlNode> ChildOutlines(const XmlNode& node) {
    std::vector<XmlNode> outlines;
    for (const XmlNode& child : node.ChildNodes()) {
        if (child.Type() == XmlNodeType::Element && child.Name() == "outline") {
            outlines.push_back(child);
        }
    }
    return outlines;
}

bool IsFeedOutline(const XmlNode& outline) {
    return outline.Attribute("xmlUrl").has_value();
}

bool IsFolderOutline(const XmlNode& outline) {
    return !IsFeedOutline(outline) && !ChildOutlines(outline).empty();
}

// The group a folder fills: an existing group of that name (so that a file exported here
// comes back into a fresh data directory, whose default group already exists), else a new
// one. Nothing for a nameless folder or the name of a deleted group, which keeps its slot
// until the next start and must not stand beside a new group of the same name.
std::optional<std::int32_t> GroupForFolder(CConfig& config, const std::string& name) {
    const std::string safeName = MakeFileNameSafe(name);
    if (safeName.empty()) {
        return std::nullopt;
    }
    const std::string lowerName = AsciiLower(safeName);
    for (std::int32_t i = 0; i < config.GroupCount(); ++i) {
        if (AsciiLower(config.Group(i).Name) == lowerName) {
            if (config.Group(i).Deleted) {
                return std::nullopt;
            }
            return i;
        }
    }
    return config.AddGroup(safeName);
}

bool GroupHasLink(const CConfig& config, std::int32_t group, const std::string& link) {
    for (const Subscription& feed : config.Group(group).Feeds()) {
        if (feed.Link == link) {
            return true;
        }
    }
    return false;
}

// Adds the feeds among `outlines` to `group`, and those of folders nested below them: the
// tree has only one level of groups, so deeper folders are flattened into their top folder.
void AddFeedsOf(CConfig& config, std::int32_t group, const std::vector<XmlNode>& outlines) {
    for (const XmlNode& outline : outlines) {
        if (!IsFeedOutline(outline)) {
            AddFeedsOf(config, group, ChildOutlines(outline));
            continue;
        }
        const std::string feedName = FeedNameOf(outline);
        const std::string url = outline.Attribute("xmlUrl").value_or(std::string());
        if (feedName.empty() || url.empty() || GroupHasLink(config, group, url)) {
            continue;
        }
        if (!config.AddFeed(group, url, MakeFileNameSafe(feedName))) {
            return;  // every feed ID of the group is in use
        }
    }
}

// The form other readers (and ExportOpml) write: top-level folders are groups. Feeds outside
// any folder go to a group named after the document, or after the file when it has no name.
std::vector<std::int32_t> ImportFolderDocument(CConfig& config, const XmlNode& root,
                                               const std::string& path) {
    const XmlNode body = root.SelectSingleNode("opml/body");
    const std::vector<XmlNode> outlines = ChildOutlines(body);
    std::vector<XmlNode> looseFeeds;
    for (const XmlNode& outline : outlines) {
        if (IsFeedOutline(outline)) {
            looseFeeds.push_back(outline);
        }
    }
    std::vector<std::int32_t> groups;
    if (!looseFeeds.empty()) {
        std::string name = GroupNameOf(root);
        if (name.empty()) {
            name = std::filesystem::path(path).stem().string();
        }
        if (const std::optional<std::int32_t> group = GroupForFolder(config, name)) {
            AddFeedsOf(config, *group, looseFeeds);
            groups.push_back(*group);
        }
    }
    for (const XmlNode& outline : outlines) {
        if (IsFeedOutline(outline)) {
            continue;
        }
        // A folder without feeds is an empty group of the exporting reader.
        if (const std::optional<std::int32_t> group = GroupForFolder(config, FeedNameOf(outline))) {
            AddFeedsOf(config, *group, ChildOutlines(outline));
            if (std::find(groups.begin(), groups.end(), *group) == groups.end()) {
                groups.push_back(*group);
            }
        }
    }
    return groups;
}

std::vector<std::int32_t> ImportDocument(CConfig& config, const XmlDocument& document,
                                         const std::string& path) {
    const XmlNode root = document.Node();
    const std::vector<XmlNode> outlines = root.SelectNodes("opml/body/outline");
    if (std::any_of(outlines.begin(), outlines.end(), IsFolderOutline)) {
        return ImportFolderDocument(config, root, path);
    }
    return ImportFlatDocument(config, root);
}

}  // namespace

std::vector<std::int32_t> ImportOpmlGroups(CConfig& config, const std::string& path) {
    try {
        XmlDocument document;
        if (!document.LoadFile(path)) {
            return {};
        }
        return ImportDocument(config, document, path);
    } catch (...) {
        // A group created before the failure stays with the feeds added so far; the caller
        // is told that the import failed and shows nothing of it.
        return {};
    }
}

bool ImportOpml(CConfig& config, const std::string& path) {
    return !ImportOpmlGroups(config, path).empty();
}

}  // namespace kestrova
