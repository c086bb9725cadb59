/*
 * Builds an OPML document of the subscriptions with XmlWriter and saves it. OpmlDocumentOf streams
 * the head (a title and the generator mark that import looks for), then the body: one folder
 * outline per live group, each holding one outline per feed. The XML declaration is prepended
 * because the writer emits none. ExportOpml adds only a path check and the atomic write.
 */
#include "core/opml/opml_export.h"

#include "core/model/file_utils.h"
#include "core/model/xml_writer.h"
#include "core/opml/opml_restore.h"

namespace kestrova {

std::string OpmlDocumentOf(const CConfig& config) {
    XmlWriter writer;
    writer.StartElement("opml");
    writer.Attribute("version", "2.0");
    writer.StartElement("head");
    writer.StartElement("title");
    writer.Text("Kestrova");
    writer.EndElement();
    // Other readers pass over it; our own import reads the file back group for group.
    writer.StartElement("generator");
    writer.Text(kOpmlExportMark);
    writer.EndElement();
    // Closes head, so body becomes its sibling under opml.
    writer.EndElement();
    writer.StartElement("body");
    for (std::int32_t g = 0; g < config.GroupCount(); ++g) {
        const CRSSConfig& group = config.Group(g);
        // Deleted groups still hold a slot in the config, so the loop skips them.
        if (group.Deleted) {
            continue;
        }
        writer.StartElement("outline");
        writer.Attribute("text", group.Name);
        writer.Attribute("title", group.Name);
        for (const Subscription& feed : group.Feeds()) {
            writer.StartElement("outline");
            writer.Attribute("type", "rss");
            writer.Attribute("text", feed.Desc);
            writer.Attribute("title", feed.Desc);
            writer.Attribute("xmlUrl", feed.Link);
            writer.EndElement();
        }
        writer.EndElement();
    }
    // Several importers insist on the declaration before they accept the encoding.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + writer.Finish();
}

bool ExportOpml(const CConfig& config, const std::string& path) {
    // An empty path fails before the document is built.
    if (path.empty()) {
        return false;
    }
    return WriteFileAtomically(path, OpmlDocumentOf(config), FileAccess::Shared);
}

}  // namespace kestrova
