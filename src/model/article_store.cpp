/*
 * Reads and writes one feed's articles as XML: a Kestrova root with one FeedList element per
 * article, whose attributes carry the fields. ArticleStorePath names the file from the group and
 * the feed description. The ArticleFileMode passed to LoadArticles and SaveArticles changes the
 * default for a missing Active flag on load, and how much of an inactive article is written on
 * save. Both catch exceptions: loading keeps what had been read, and saving reports false.
 */
#include "model/article_store.h"

#include <exception>

#include "model/text_utils.h"
#include "model/time_format.h"
#include "model/xml_document.h"
#include "model/xml_writer.h"

namespace kestrova {

std::string ArticleStorePath(const std::string& programDirectory, const std::string& groupName,
                             const std::string& feedDesc) {
    // Plain concatenation: group "News" and feed "Daily" give "NewsDaily.config". Nothing is
    // inserted before it, so programDirectory must already end with a separator.
    std::string fileName = groupName + feedDesc + ".config";
    // Only '/' is replaced, so "A/B" becomes "A_B"; every other character is kept.
    for (char& c : fileName) {
        if (c == '/') {
            c = '_';
        }
    }
    return programDirectory + fileName;
}

void LoadArticles(const std::string& path, ArticleFileMode mode, ArticleList& articles) {
    // The list is emptied first, so a missing or unloadable file leaves it empty.
    articles.clear();
    try {
        XmlDocument document;
        if (!document.LoadFile(path)) {
            return;
        }
        const std::vector<XmlNode> nodes = document.Node().SelectNodes("Kestrova/FeedList");
        articles.reserve(nodes.size());
        // An article without an Active attribute counts as active only in Update mode; in Display
        // mode it counts as inactive.
        const bool activeWhenAbsent = mode == ArticleFileMode::Update;
        for (const XmlNode& node : nodes) {
            const std::vector<XmlAttribute> attributes = node.Attributes();
            // Elements without any attributes are skipped instead of becoming blank articles.
            if (attributes.empty()) {
                continue;
            }
            CRSSFeed article;
            article.Active = activeWhenAbsent;
            article.Readed = false;
            // Unknown attribute names are ignored, and a repeated name keeps its last value.
            for (const XmlAttribute& attribute : attributes) {
                const std::string& name = attribute.Name;
                if (name == "Autor") {
                    article.Autor = attribute.Value;
                } else if (name == "Title") {
                    article.Title = attribute.Value;
                } else if (name == "Date") {
                    article.Date = attribute.Value;
                } else if (name == "Description") {
                    article.Description = attribute.Value;
                } else if (name == "Link") {
                    article.Link = attribute.Value;
                } else if (name == "Image") {
                    article.Image = attribute.Value;
                } else if (name == "PullTime") {
                    article.PullTime = attribute.Value;
                } else if (name == "Readed") {
                    article.Readed = ParseBool(attribute.Value);
                } else if (name == "Active") {
                    article.Active = ParseBool(attribute.Value);
                }
            }
            articles.push_back(std::move(article));
        }
    } catch (const std::exception&) {
        // Keep what was read.
    }
}

bool SaveArticles(const std::string& path, ArticleFileMode mode, const ArticleList& articles) {
    try {
        XmlWriter writer;
        writer.StartElement("Kestrova");
        const std::string now = CurrentPullTime();
        for (const CRSSFeed& article : articles) {
            // A deleted article is kept only so that updates recognise it: its title and an
            // empty description are all the merge needs to never bring it back.
            const bool reduced = mode == ArticleFileMode::Display && !article.Active;
            const auto field = [reduced](const std::string& value) {
                // The cut fields are still written, with empty values, so every element carries
                // the same attributes.
                return reduced ? std::string_view() : std::string_view(value);
            };
            writer.StartElement("FeedList");
            writer.Attribute("Autor", field(article.Autor));
            writer.Attribute("Title", article.Title);
            writer.Attribute("Date", field(article.Date));
            writer.Attribute("Description", field(article.Description));
            writer.Attribute("Link", field(article.Link));
            writer.Attribute("Image", field(article.Image));
            writer.Attribute("Readed", BoolText(article.Readed));
            writer.Attribute("Active", BoolText(article.Active));
            // Articles without a pull time get the time of this save; the clock is read once, so
            // all of them share one stamp.
            writer.Attribute("PullTime", article.PullTime.empty() ? now : article.PullTime);
            writer.EndElement();
        }
        writer.EndElement();
        return writer.Save(path);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kestrova
