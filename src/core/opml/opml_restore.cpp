#include "core/opml/opml_restore.h"

#include <algorithm>
#include <optional>

#include "core/model/store_file_names.h"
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
    const std::string safeName = MakeFileNameSafe(name);
    if (safeName.empty()) {
        return std::nullopt;
    }
    const std::string lowerName = AsciiLower(safeName);
    for (std::int32_t i = 0; i < config.GroupCount(); ++i) {
        if (AsciiLower(config.Group(i).Name) == lowerName) {
            return config.Group(i).Deleted ? std::nullopt : std::optional<std::int32_t>(i);
        }
    }
    return config.AddGroup(safeName);
}

bool GroupHasLink(const CConfig& config, std::int32_t group, const std::string& link) {
    const std::vector<Subscription>& feeds = config.Group(group).Feeds();
    return std::any_of(feeds.begin(), feeds.end(),
                       [&link](const Subscription& feed) { return feed.Link == link; });
}

std::vector<std::int32_t> RestoreExport(CConfig& config, const XmlNode& body) {
    std::vector<std::int32_t> groups;
    for (const XmlNode& folder : ChildOutlines(body)) {
        const std::optional<std::int32_t> group = GroupNamed(config, NameOf(folder));
        if (!group) {
            continue;
        }
        DistinctFeedNames names(config, *group);
        for (const XmlNode& outline : ChildOutlines(folder)) {
            const std::string name = NameOf(outline);
            const std::string url = outline.Attribute("xmlUrl").value_or(std::string());
            if (name.empty() || url.empty() || GroupHasLink(config, *group, url)) {
                continue;
            }
            if (!config.AddFeed(*group, url, names.Take(MakeFileNameSafe(name)))) {
                break;  // every feed ID of the group is in use
            }
        }
        if (std::find(groups.begin(), groups.end(), *group) == groups.end()) {
            groups.push_back(*group);
        }
    }
    return groups;
}

}  // namespace

std::vector<std::int32_t> ImportOpmlGroups(CConfig& config, const std::string& path) {
    try {
        XmlDocument document;
        if (document.LoadFile(path)) {
            const XmlNode generator = document.Node().SelectSingleNode("opml/head/generator");
            const XmlNode body = document.Node().SelectSingleNode("opml/body");
            if (generator && body && generator.Text() == kOpmlExportMark) {
                return RestoreExport(config, body);
            }
        }
    } catch (...) {
        return {};
    }
    if (ImportOpmlFile(config, path) != OpmlImportResult::Imported) {
        return {};
    }
    return {config.GroupCount() - 1};
}

}  // namespace kestrova
