#include "model/article_store.h"

#include <exception>

#include "model/text_utils.h"
#include "model/time_format.h"
#include "model/xml_document.h"

namespace kestrova {

std::string ArticleStorePath(const std::string& programDirectory, const std::string& groupName,
                             const std::string& feedDesc) {
    std::string fileName = groupName + feedDesc + ".config";
    for (char& c : fileName) {
        if (c == '/') {
            c = '_';
        }
    }
    return programDirectory + fileName;
}

void LoadArticles(const std::string& path, ArticleFileMode mode, ArticleList& articles) {
    articles.clear();
    try {
        XmlDocument document;
        if (!document.LoadFile(path)) {
            return;
        }
        const std::vector<XmlNode> nodes = document.Node().SelectNodes("Kestrova/FeedList");
        articles.reserve(nodes.size());
        const bool activeWhenAbsent = mode == ArticleFileMode::Update;
        for (const XmlNode& node : nodes) {
            const std::vector<XmlAttribute> attributes = node.Attributes();
            if (attributes.empty()) {
                continue;
            }
            CRSSFeed article;
            article.Active = activeWhenAbsent;
            article.Readed = false;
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
        XmlDocument document;
        XmlNode root = document.CreateElement("Kestrova");
        const std::string now = CurrentPullTime();
        for (const CRSSFeed& article : articles) {
            // A deleted article is kept only so that updates recognise it: its title and an
            // empty description are all the merge needs to never bring it back.
            const bool reduced = mode == ArticleFileMode::Display && !article.Active;
            static const std::string kEmpty;
            XmlNode node = root.AppendChild(document.CreateElement("FeedList"));
            node.SetAttribute("Autor", reduced ? kEmpty : article.Autor);
            node.SetAttribute("Title", article.Title);
            node.SetAttribute("Date", reduced ? kEmpty : article.Date);
            node.SetAttribute("Description", reduced ? kEmpty : article.Description);
            node.SetAttribute("Link", reduced ? kEmpty : article.Link);
            node.SetAttribute("Image", reduced ? kEmpty : article.Image);
            node.SetAttribute("Readed", BoolText(article.Readed));
            node.SetAttribute("Active", BoolText(article.Active));
            node.SetAttribute("PullTime", article.PullTime.empty() ? now : article.PullTime);
        }
        document.AppendChild(root);
        return document.Save(path);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kestrova
