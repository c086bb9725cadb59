#include "core/fetch/feed_parser.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/fetch/feed_date.h"
#include "core/model/text_utils.h"
#include "core/model/time_format.h"

namespace kestrova {
namespace {

// Names are matched on the whole qualified name, prefix included: "PubDate" is "pubdate",
// "dc:creator" needs exactly the prefix "dc", and "atom:entry" is not "entry".
std::string LowerName(const XmlNode& node) {
    return AsciiLower(node.Name());
}

std::string TrimmedText(const XmlNode& node) {
    return std::string(Trim(node.Text()));
}

// Children are matched by name alone, whatever their node type, so the only nodes that can
// match besides elements are processing instructions with such a target.
void ReadImage(const XmlNode& image, FeedParseState& state) {
    for (XmlNode child = image.FirstChild(); child; child = child.NextSibling()) {
        if (LowerName(child) == "url") {
            state.ImageUrl = child.Text();
        }
    }
}

// Later children overwrite earlier ones, so when a field is given twice, or by two names
// ("author" and "dc:creator"), the last in the document wins.
CRSSFeed ReadItem(const XmlNode& item) {
    CRSSFeed article;
    for (XmlNode child = item.FirstChild(); child; child = child.NextSibling()) {
        const std::string name = LowerName(child);
        if (name == "title") {
            article.Title = TrimmedText(child);
        } else if (name == "description") {
            article.Description = TrimmedText(child);
        } else if (name == "author" || name == "dc:creator") {
            article.Autor = child.Text();
        } else if (name == "pubdate" || name == "dc:date") {
            article.Date = CleanFeedDate(child.Text());
        } else if (name == "link") {
            article.Link = child.Text();
        }
    }
    return article;
}

// Only "created" (Atom 0.3) is taken as the date; "updated", "published", "issued" and
// "modified" are not, so such entries are dated by their fetch.
CRSSFeed ReadEntry(const XmlNode& entry) {
    CRSSFeed article;
    for (XmlNode child = entry.FirstChild(); child; child = child.NextSibling()) {
        const std::string name = LowerName(child);
        if (name == "title") {
            article.Title = TrimmedText(child);
        } else if (name == "summary") {
            article.Description = TrimmedText(child);
        } else if (name == "author") {
            // An Atom author's name and e-mail children come out run together.
            article.Autor = child.Text();
        } else if (name == "created") {
            article.Date = CleanFeedDate(child.Text());
        } else if (name == "link") {
            // Whatever its "rel": the last link that has an address wins.
            if (std::optional<std::string> href = child.Attribute("href")) {
                article.Link = std::move(*href);
            }
        }
    }
    return article;
}

void FinishArticle(CRSSFeed article, FeedParseState& state) {
    if (article.Title.empty()) {
        return;
    }
    article.Active = true;
    article.Readed = false;
    article.Image = state.ImageUrl;
    article.PullTime = state.PullTime;
    if (article.Date.empty()) {
        article.Date = state.UndatedDate;
    }
    state.Parsed.push_back(std::move(article));
}

void HandleElement(const XmlNode& element, FeedParseState& state) {
    const std::string name = LowerName(element);
    if (name == "image") {
        ReadImage(element, state);
    } else if (name == "item") {
        FinishArticle(ReadItem(element), state);
    } else if (name == "entry") {
        FinishArticle(ReadEntry(element), state);
    }
}

}  // namespace

FeedParseState::FeedParseState(std::time_t now)
    : PullTime(FormatLocalTime(now, kMinuteStampFormat)),
      UndatedDate(FormatLocalTime(now, kSecondStampFormat)) {}

void ParseNode(const XmlNode& node, FeedParseState& state) {
    try {
        if (node.Type() == XmlNodeType::Element) {
            HandleElement(node, state);
        }
        // Children of an article are walked as well: an "item" inside an "item", or an
        // "image" inside one (which then pictures the articles after it), still counts.
        // libxml2 refuses documents nested deeper than 256 levels, which bounds the recursion.
        for (XmlNode child = node.FirstChild(); child; child = child.NextSibling()) {
            ParseNode(child, state);
        }
    } catch (const std::exception&) {
        // Running out of memory on one node costs that node and what is below it, not the
        // articles collected so far nor the node's siblings.
    }
}

ArticleList ParseFeedDocument(const XmlDocument& document, std::time_t now) {
    FeedParseState state(now);
    ParseNode(document.Node(), state);
    return std::move(state.Parsed);
}

}  // namespace kestrova
