#include "core/model/article_store.h"

#include <exception>

#include "core/model/file_problems.h"
#include "core/model/file_utils.h"
#include "core/model/store_file_names.h"
#include "core/model/text_utils.h"
#include "core/model/time_format.h"
#include "core/model/xml_document.h"
#include "core/model/xml_writer.h"

namespace kestrova {

std::string ArticleStorePath(const std::string& programDirectory, const std::string& groupName,
                             const std::string& feedDesc) {
    return programDirectory + ArticleStoreFileName(groupName, feedDesc);
}

namespace {

void FillArticle(std::vector<XmlAttribute>& attributes, bool activeWhenAbsent, CRSSFeed& article) {
    article.Active = activeWhenAbsent;
    article.Readed = false;
    article.Starred = false;
    for (XmlAttribute& attribute : attributes) {
        const std::string& name = attribute.Name;
        if (name == "Autor") {
            article.Autor = std::move(attribute.Value);
        } else if (name == "Title") {
            article.Title = std::move(attribute.Value);
        } else if (name == "Date") {
            article.Date = std::move(attribute.Value);
        } else if (name == "Description") {
            article.Description = std::move(attribute.Value);
        } else if (name == "Link") {
            article.Link = std::move(attribute.Value);
        } else if (name == "Image") {
            article.Image = std::move(attribute.Value);
        } else if (name == "Guid") {
            article.Guid = std::move(attribute.Value);
        } else if (name == "PullTime") {
            article.PullTime = std::move(attribute.Value);
        } else if (name == "Readed") {
            article.Readed = ParseBool(attribute.Value);
        } else if (name == "Active") {
            article.Active = ParseBool(attribute.Value);
        } else if (name == "Starred") {
            article.Starred = ParseBool(attribute.Value);
        }
    }
}

// Moves a damaged store file aside and puts the articles read whole in its place, attribute
// for attribute as they stood, so that the next load finds them and nothing else changes.
void KeepDamagedStore(const std::string& path) {
    XmlWriter writer;
    writer.StartElement("Kestrova");
    ReadWholeChildElements(path, "Kestrova", "FeedList",
                           [&writer](std::vector<XmlAttribute>& attributes) {
                               if (attributes.empty()) {
                                   return;
                               }
                               writer.StartElement("FeedList");
                               for (const XmlAttribute& attribute : attributes) {
                                   writer.Attribute(attribute.Name, attribute.Value);
                               }
                               writer.EndElement();
                           });
    writer.EndElement();
    if (KeepDamagedFile(path) && !writer.Save(path)) {
        NoteFailedSave(path);
    }
}

}  // namespace

XmlFileRead LoadArticles(const std::string& path, ArticleFileMode mode, ArticleList& articles) {
    articles.clear();
    XmlFileRead state = XmlFileRead::Damaged;
    try {
        // Streamed, not loaded as a tree: a store of tens of thousands of articles must open
        // at once.
        ArticleList read;
        const bool activeWhenAbsent = mode == ArticleFileMode::Update;
        state = ReadWholeChildElements(
            path, "Kestrova", "FeedList", [&](std::vector<XmlAttribute>& attributes) {
                if (!attributes.empty()) {
                    FillArticle(attributes, activeWhenAbsent, read.emplace_back());
                }
            });
        if (state == XmlFileRead::Damaged && IsRegularFile(path)) {
            KeepDamagedStore(path);
        }
        articles = std::move(read);
    } catch (const std::exception&) {
        // A failed load reads as an empty list.
    }
    return state;
}

std::uint32_t CountUnread(const ArticleList& articles) {
    std::uint32_t unread = 0;
    for (const CRSSFeed& article : articles) {
        unread += article.Active && !article.Readed ? 1 : 0;
    }
    return unread;
}

std::uint32_t CountUnreadArticles(const std::string& path) {
    try {
        std::uint32_t unread = 0;
        const bool wellFormed = ReadChildElements(
            path, "Kestrova", "FeedList", [&unread](std::vector<XmlAttribute>& attributes) {
                // As the display load reads them: without an Active mark an article is deleted.
                CRSSFeed article;
                FillArticle(attributes, false, article);
                unread += article.Active && !article.Readed ? 1 : 0;
            });
        return wellFormed ? unread : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

bool SaveArticles(const std::string& path, ArticleFileMode mode, const ArticleList& articles) {
    try {
        XmlWriter writer;
        writer.StartElement("Kestrova");
        const std::string now = CurrentPullTime();
        for (const CRSSFeed& article : articles) {
            // A deleted article is kept only so that updates recognise it: its title, link and
            // guid tell the merge which article never to bring back, and its empty
            // description marks it as deleted for versions that compare nothing else.
            const bool reduced = mode == ArticleFileMode::Display && !article.Active;
            const auto field = [reduced](const std::string& value) {
                return reduced ? std::string_view() : std::string_view(value);
            };
            writer.StartElement("FeedList");
            writer.Attribute("Autor", field(article.Autor));
            writer.Attribute("Title", article.Title);
            writer.Attribute("Date", field(article.Date));
            writer.Attribute("Description", field(article.Description));
            writer.Attribute("Link", article.Link);
            writer.Attribute("Image", field(article.Image));
            writer.Attribute("Readed", BoolText(article.Readed));
            writer.Attribute("Active", BoolText(article.Active));
            writer.Attribute("PullTime", article.PullTime.empty() ? now : article.PullTime);
            // Only when the feed gave one: files without guids stay as earlier versions wrote
            // them, and those versions pass over the attribute they do not know.
            if (!article.Guid.empty()) {
                writer.Attribute("Guid", article.Guid);
            }
            // As the guid: written only when set, so that files without stars stay byte for
            // byte as earlier versions wrote them.
            if (article.Starred) {
                writer.Attribute("Starred", BoolText(true));
            }
            writer.EndElement();
        }
        writer.EndElement();
        if (writer.Save(path)) {
            return true;
        }
    } catch (const std::exception&) {
    }
    NoteFailedSave(path);
    return false;
}

}  // namespace kestrova
