#include "core/opml/opml_import.h"

#include <optional>
#include <vector>

#include "core/model/text_caps.h"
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

bool ImportDocument(CConfig& config, const XmlDocument& document) {
    const XmlNode root = document.Node();
    std::string name = GroupNameOf(root);
    CapText(name, kMaxShortTextBytes);
    // Only the outlines directly under <body> are feeds; folders of feeds below them are not
    // opened, so a categorised export yields an empty group.
    const std::vector<XmlNode> outlines = root.SelectNodes("opml/body/outline");
    if (outlines.empty() || name.empty()) {
        return false;
    }
    const std::string safeName = MakeFileNameSafe(name);
    if (NameIsTaken(config, safeName)) {
        return false;
    }
    const std::int32_t group = config.AddGroup(safeName);
    for (const XmlNode& outline : outlines) {
        std::string feedName = FeedNameOf(outline);
        std::string url = outline.Attribute("xmlUrl").value_or(std::string());
        CapText(feedName, kMaxShortTextBytes);
        CapText(url, kMaxShortTextBytes);
        if (feedName.empty() || url.empty()) {
            continue;
        }
        if (!config.AddFeed(group, url, MakeFileNameSafe(feedName))) {
            break;  // every feed ID of the group is in use
        }
    }
    return true;
}

}  // namespace

bool ImportOpml(CConfig& config, const std::string& path) {
    try {
        XmlDocument document;
        document.SetReadLimits(OutsideDocumentLimits());
        if (!document.LoadFile(path)) {
            return false;
        }
        return ImportDocument(config, document);
    } catch (...) {
        // A group created before the failure stays with the feeds added so far; the caller
        // is told that the import failed and shows nothing of it.
        return false;
    }
}

}  // namespace kestrova
