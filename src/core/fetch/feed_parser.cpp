#include "core/fetch/feed_parser.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/fetch/feed_date.h"
#include "core/fetch/feed_fields.h"
#include "core/model/html_text.h"
#include "core/model/text_utils.h"
#include "core/model/time_format.h"
#include "core/model/utf8.h"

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

bool StartsWithHttp(std::string_view text) {
    const std::string lower = AsciiLower(text.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// An address from the feed, resolved against xml:base and the feed's own address.
std::string Address(const XmlNode& node, const std::string& reference) {
    const std::string trimmed(Trim(reference));
    return trimmed.empty() ? trimmed : node.ResolveUrl(trimmed);
}

// Children are matched by name alone, whatever their node type, so the only nodes that can
// match besides elements are processing instructions with such a target.
void ReadImage(const XmlNode& image, FeedParseState& state) {
    for (XmlNode child = image.FirstChild(); child; child = child.NextSibling()) {
        if (LowerName(child) == "url") {
            state.ImageUrl = Address(child, child.Text());
        }
    }
}

// The fields of one item or entry as the feed gives them, before the article is finished.
struct ItemFields {
    CRSSFeed Article;
    EarlierReading Earlier;
    std::string TitleText;          // as written, markup included
    bool TitleIsPlainText = false;  // an Atom title of type "text": a "<" in it is a "<"
    std::string Summary;            // description or summary
    std::string Content;            // content:encoded or Atom content, the fuller text
    std::string DateText;           // the publication date
    std::string UpdatedText;
    std::string AlternateLink;
    std::string OtherLink;
    std::string PermaLink;
    std::vector<Enclosure> Enclosures;
};

// Later children overwrite earlier ones, so when a field is given twice, or by two names
// ("author" and "dc:creator"), the last in the document wins.
ItemFields ReadItem(const XmlNode& item) {
    ItemFields fields;
    for (XmlNode child = item.FirstChild(); child; child = child.NextSibling()) {
        const std::string name = LowerName(child);
        if (name == "title") {
            fields.TitleText = child.Text();
            fields.Earlier.Title = TrimmedText(child);
        } else if (name == "description") {
            fields.Summary = ResolveHtmlAddresses(ContentHtml(child), child);
            fields.Earlier.Description = TrimmedText(child);
        } else if (name == "content:encoded") {
            fields.Content = ResolveHtmlAddresses(TrimmedText(child), child);
        } else if (name == "author" || name == "dc:creator") {
            fields.Article.Autor = AuthorText(child);
        } else if (name == "pubdate" || name == "dc:date") {
            fields.DateText = child.Text();
        } else if (name == "link") {
            fields.AlternateLink = Address(child, child.Text());
            fields.Earlier.Link = child.Text();
        } else if (name == "guid") {
            // A guid is the article's address unless isPermaLink says otherwise; many feeds
            // leave the attribute out and use an id that is no address at all.
            const std::string guid = TrimmedText(child);
            fields.Article.Guid = guid;
            const std::string permaLink = AsciiLower(child.Attribute("isPermaLink").value_or(""));
            if (permaLink != "false" && (permaLink == "true" || StartsWithHttp(guid))) {
                fields.PermaLink = Address(child, guid);
            }
        } else if (name == "enclosure") {
            const std::string url = Address(child, child.Attribute("url").value_or(""));
            if (!url.empty()) {
                fields.Enclosures.push_back({url, child.Attribute("type").value_or(""),
                                             child.Attribute("length").value_or("")});
            }
        }
    }
    return fields;
}

void ReadEntryLink(const XmlNode& link, ItemFields& fields) {
    const std::optional<std::string> href = link.Attribute("href");
    if (!href) {
        return;
    }
    // The earlier reading took the last link with an address, whatever its rel.
    fields.Earlier.Link = *href;
    const std::string url = Address(link, *href);
    const std::string rel = AsciiLower(link.Attribute("rel").value_or("alternate"));
    if (rel == "alternate") {
        if (fields.AlternateLink.empty()) {
            fields.AlternateLink = url;
        }
    } else if (rel == "enclosure") {
        fields.Enclosures.push_back(
            {url, link.Attribute("type").value_or(""), link.Attribute("length").value_or("")});
    } else if (fields.OtherLink.empty() && rel != "self" && rel != "edit" && rel != "replies") {
        fields.OtherLink = url;
    }
}

ItemFields ReadEntry(const XmlNode& entry) {
    ItemFields fields;
    for (XmlNode child = entry.FirstChild(); child; child = child.NextSibling()) {
        const std::string name = LowerName(child);
        if (name == "title") {
            const std::string type = AsciiLower(child.Attribute("type").value_or("text"));
            fields.TitleIsPlainText = type == "text" || type == "text/plain";
            fields.TitleText = child.Text();
            fields.Earlier.Title = TrimmedText(child);
        } else if (name == "summary") {
            fields.Summary = ResolveHtmlAddresses(ContentHtml(child), child);
            fields.Earlier.Description = TrimmedText(child);
        } else if (name == "content") {
            fields.Content = ResolveHtmlAddresses(ContentHtml(child), child);
        } else if (name == "author") {
            fields.Article.Autor = AuthorText(child);
        } else if (name == "published" || name == "created" || name == "issued") {
            if (fields.DateText.empty() || name == "published") {
                fields.DateText = child.Text();
            }
        } else if (name == "updated" || name == "modified") {
            fields.UpdatedText = child.Text();
        } else if (name == "link") {
            ReadEntryLink(child, fields);
        } else if (name == "id") {
            fields.Article.Guid = TrimmedText(child);
        }
    }
    return fields;
}

void FinishArticle(ItemFields fields, FeedParseState& state) {
    CRSSFeed& article = fields.Article;
    article.Description = !Trim(fields.Content).empty() ? fields.Content : fields.Summary;
    article.Description += EnclosuresHtml(fields.Enclosures);
    if (!fields.AlternateLink.empty()) {
        article.Link = fields.AlternateLink;
    } else if (!fields.PermaLink.empty()) {
        article.Link = fields.PermaLink;
    } else {
        article.Link = fields.OtherLink;
    }
    // References are resolved in plain-text titles as well: feeds escape them twice often.
    article.Title = fields.TitleIsPlainText
                        ? HtmlToPlainText(EscapeHtml(DecodeHtmlEntities(fields.TitleText)))
                        : HtmlToPlainText(fields.TitleText);
    if (article.Title.empty()) {
        // Micro-blog posts have no title: the start of the text stands in for it.
        article.Title = TitleFromText(article.Description);
    }
    if (article.Title.empty()) {
        article.Title = !article.Link.empty()       ? article.Link
                        : fields.Enclosures.empty() ? std::string()
                                                    : fields.Enclosures.front().Url;
    }
    if (article.Title.empty()) {
        return;
    }
    article.Title = Utf8TruncateBytes(article.Title, kMaxTitleBytes);
    article.Autor = Utf8TruncateBytes(article.Autor, kMaxAuthorBytes);
    article.Link = Utf8TruncateBytes(article.Link, kMaxAddressBytes);
    article.Guid = Utf8TruncateBytes(article.Guid, kMaxAddressBytes);
    article.Description = Utf8TruncateBytes(article.Description, kMaxDescriptionBytes);
    article.Active = true;
    article.Readed = false;
    article.Image = Utf8TruncateBytes(state.ImageUrl, kMaxAddressBytes);
    article.PullTime = state.PullTime;
    const std::string& dateText =
        Trim(fields.DateText).empty() ? fields.UpdatedText : fields.DateText;
    article.Date = NormalizeFeedDate(dateText);
    if (article.Date.empty()) {
        article.Date = state.UndatedDate;
    }
    state.Parsed.push_back(std::move(article));
    state.Earlier.push_back(std::move(fields.Earlier));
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
    if (state.Cancel != nullptr && state.Cancel->load()) {
        return;
    }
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
        const std::size_t complete = std::min(state.Parsed.size(), state.Earlier.size());
        state.Parsed.resize(complete);
        state.Earlier.resize(complete);
    }
}

ParsedFeed ParseFeed(const XmlDocument& document, std::time_t now,
                     const std::atomic<bool>* cancel) {
    FeedParseState state(now);
    state.Cancel = cancel;
    ParseNode(document.Node(), state);
    return ParsedFeed{std::move(state.Parsed), std::move(state.Earlier)};
}

ArticleList ParseFeedDocument(const XmlDocument& document, std::time_t now) {
    return ParseFeed(document, now).Articles;
}

std::string NotAFeedReason(const XmlDocument& document, std::size_t articleCount) {
    const XmlNode root = document.RootElement();
    if (!root) {
        return "not a feed (no root element)";
    }
    std::string name = AsciiLower(root.Name());
    const std::size_t colon = name.find(':');
    const std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
    if (articleCount > 0 || local == "rss" || local == "feed" || local == "rdf" ||
        local == "channel") {
        return {};
    }
    return "not a feed (root element " + root.Name() + ")";
}

}  // namespace kestrova
