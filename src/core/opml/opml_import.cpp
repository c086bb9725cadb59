#include "core/opml/opml_import.h"

#include <optional>
#include <vector>

#include "core/model/store_file_names.h"
#include "core/model/text_utils.h"
#include "core/model/utf8.h"
#include "core/model/xml_document.h"

namespace kestrova {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           AsciiLower(std::string(text.substr(0, prefix.size()))) == prefix;
}

}  // namespace

std::optional<std::string> OpmlFeedAddress(std::string_view xmlUrl) {
    std::string address(Trim(xmlUrl));
    if (StartsWithNoCase(address, "feed:")) {
        const std::string_view rest = std::string_view(address).substr(5);
        address = StartsWithNoCase(rest, "http:") || StartsWithNoCase(rest, "https:")
                      ? std::string(rest)
                      : "http:" + std::string(rest);
    }
    for (const std::string_view scheme : {"http://", "https://"}) {
        // A host must follow: "http:///x" and "http://" name none.
        if (StartsWithNoCase(address, scheme) && address.size() > scheme.size() &&
            address[scheme.size()] != '/') {
            return address;
        }
    }
    return std::nullopt;
}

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

struct OpmlFeed {
    std::string Name;
    std::string Url;
};

// Every outline with a name and an address, depth first in document order: folders are
// opened, whatever they are called.
void CollectFeeds(const XmlNode& parent, std::vector<OpmlFeed>& feeds) {
    for (XmlNode outline = parent.FirstChild(); outline; outline = outline.NextSibling()) {
        if (outline.Type() != XmlNodeType::Element || outline.Name() != "outline") {
            continue;
        }
        const std::string feedName = CleanName(FeedNameOf(outline));
        const std::optional<std::string> url =
            OpmlFeedAddress(outline.Attribute("xmlUrl").value_or(std::string()));
        if (!feedName.empty() && url) {
            feeds.push_back({feedName, *url});
        }
        CollectFeeds(outline, feeds);
    }
}

OpmlImportResult ImportDocument(CConfig& config, const XmlDocument& document,
                                std::size_t& notImported) {
    const XmlNode root = document.Node();
    const std::vector<XmlNode> bodies = root.SelectNodes("opml/body");
    if (bodies.empty()) {
        return OpmlImportResult::Unreadable;
    }
    const std::string name = CleanName(GroupNameOf(root));
    if (name.empty()) {
        return OpmlImportResult::NoName;
    }
    std::vector<OpmlFeed> feeds;
    for (const XmlNode& body : bodies) {
        CollectFeeds(body, feeds);
    }
    if (feeds.empty()) {
        return OpmlImportResult::NoFeeds;
    }
    if (NameIsTaken(config, name)) {
        return OpmlImportResult::NameTaken;
    }
    const std::int32_t group = config.AddGroup(name);
    DistinctFeedNames names(config, group);
    for (std::size_t i = 0; i < feeds.size(); ++i) {
        const std::string desc = names.Take(feeds[i].Name);
        if (!config.AddFeed(group, feeds[i].Url, desc)) {
            notImported = feeds.size() - i;  // every feed ID of the group is in use
            break;
        }
    }
    return OpmlImportResult::Imported;
}

}  // namespace

OpmlImportResult ImportOpmlFile(CConfig& config, const std::string& path,
                                std::size_t* notImported) {
    std::size_t left = 0;
    if (notImported != nullptr) {
        *notImported = 0;
    }
    try {
        XmlDocument document;
        document.SetReadLimits(OutsideDocumentLimits());
        if (!document.LoadFile(path)) {
            return OpmlImportResult::Unreadable;
        }
        const OpmlImportResult result = ImportDocument(config, document, left);
        if (notImported != nullptr) {
            *notImported = left;
        }
        return result;
    } catch (...) {
        // A group created before the failure stays with the feeds added so far; the caller
        // is told that the import failed and shows nothing of it.
        return OpmlImportResult::Unreadable;
    }
}

bool ImportOpml(CConfig& config, const std::string& path) {
    return ImportOpmlFile(config, path) == OpmlImportResult::Imported;
}

}  // namespace kestrova
