#include "core/opml/opml_restore.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/lang/text_format.h"
#include "core/model/feed_id.h"
#include "core/model/store_file_names.h"
#include "core/model/text_caps.h"
#include "core/model/text_utils.h"
#include "core/model/xml_document.h"
#include "core/opml/opml_import.h"

namespace kestrova {
namespace {

std::vector<XmlNode> ChildOutlines(const XmlNode& node) {
    std::vector<XmlNode> outlines;
    for (const XmlNode& child : node.ChildNodes()) {
        if (child.Type() == XmlNodeType::Element && child.Name() == "outline") {
            outlines.push_back(child);
        }
    }
    return outlines;
}

std::string NameOf(const XmlNode& outline) {
    if (std::optional<std::string> text = outline.Attribute("text")) {
        return std::move(*text);
    }
    return outline.Attribute("title").value_or(std::string());
}

// The live group of that name, else a new one; nothing for a nameless folder or the name of
// a deleted group, which keeps its slot until the next start.
std::optional<std::int32_t> GroupNamed(CConfig& config, const std::string& name) {
    const std::string cleanName = CleanName(name);
    if (cleanName.empty()) {
        return std::nullopt;
    }
    const std::string lowerName = AsciiLower(cleanName);
    for (std::int32_t i = 0; i < config.GroupCount(); ++i) {
        if (AsciiLower(config.Group(i).Name) == lowerName) {
            return config.Group(i).Deleted ? std::nullopt : std::optional<std::int32_t>(i);
        }
    }
    return config.AddGroup(cleanName);
}

// How often each address occurs among the group's feeds.
std::map<std::string, int> LinkCounts(const CConfig& config, std::int32_t group) {
    std::map<std::string, int> counts;
    for (const Subscription& feed : config.Group(group).Feeds()) {
        ++counts[feed.Link];
    }
    return counts;
}

std::vector<std::int32_t> RestoreExport(CConfig& config, const XmlNode& body,
                                        std::size_t& notImported) {
    std::vector<std::int32_t> groups;
    for (const XmlNode& folder : ChildOutlines(body)) {
        const std::optional<std::int32_t> group = GroupNamed(config, NameOf(folder));
        if (!group) {
            continue;
        }
        DistinctFeedNames names(config, *group);
        // The group's feeds before the import stand for the file's first feeds of the same
        // address: importing a file twice adds nothing, while a group that had one address
        // twice gets both back.
        std::map<std::string, int> present = LinkCounts(config, *group);
        bool full = false;  // every feed ID of the group is in use: the rest are counted
        for (const XmlNode& outline : ChildOutlines(folder)) {
            const std::string name = CleanName(NameOf(outline));
            const std::optional<std::string> url =
                OpmlFeedAddress(outline.Attribute("xmlUrl").value_or(std::string()));
            if (name.empty() || !url) {
                continue;
            }
            if (int& left = present[*url]; left > 0) {
                --left;
                continue;
            }
            if (full || !config.AddFeed(*group, *url, names.Take(name))) {
                full = true;
                ++notImported;
            }
        }
        if (std::find(groups.begin(), groups.end(), *group) == groups.end()) {
            groups.push_back(*group);
        }
    }
    return groups;
}

}  // namespace

std::vector<std::int32_t> ImportOpmlGroups(CConfig& config, const std::string& path,
                                           std::size_t* notImported) {
    std::size_t left = 0;
    if (notImported != nullptr) {
        *notImported = 0;
    }
    try {
        XmlDocument document;
        if (document.LoadFile(path)) {
            const XmlNode generator = document.Node().SelectSingleNode("opml/head/generator");
            const XmlNode body = document.Node().SelectSingleNode("opml/body");
            if (generator && body && generator.Text() == kOpmlExportMark) {
                std::vector<std::int32_t> groups = RestoreExport(config, body, left);
                if (notImported != nullptr) {
                    *notImported = left;
                }
                return groups;
            }
        }
    } catch (...) {
        return {};
    }
    if (ImportOpmlFile(config, path, notImported) != OpmlImportResult::Imported) {
        return {};
    }
    return {config.GroupCount() - 1};
}

std::string FeedsNotImportedText(std::size_t notImported) {
    return FormatCountedText(
        static_cast<long long>(notImported),
        {23100, "%d Feed wurde nicht importiert: eine Gruppe fasst höchstens %d Feeds."},
        {23101, "%d Feeds wurden nicht importiert: eine Gruppe fasst höchstens %d Feeds."},
        {static_cast<long long>(notImported), static_cast<long long>(kFeedIdCount)});
}

}  // namespace kestrova
