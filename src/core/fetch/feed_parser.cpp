#include "core/fetch/feed_parser.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/fetch/feed_date.h"
#include "core/fetch/feed_fields.h"
#include "core/fetch/feed_media.h"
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
        if (FeedElementName(child) == "url") {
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
    std::string DcTitle;            // dc:title, for an item without a title
    std::string Summary;            // description or summary
    std::string DcDescription;      // dc:description, for an item without either
    std::string Content;            // content:encoded or Atom content, the fuller text
    std::string XhtmlBody;          // xhtml:body, for an item without content
    std::string DateText;           // the publication date
    std::string DcTermsDate;        // dcterms:issued or created, for an item without a date
    std::string UpdatedText;
    std::string AlternateLink;
    std::string OtherLink;
    std::string PermaLink;
    std::vector<std::string> Authors;        // in document order, each once
    std::vector<std::string> SourceAuthors;  // those of an Atom entry's source
    MediaFields Media;
    std::vector<Enclosure> Enclosures;
    // The fields as the version before the Media RSS, Dublin Core and namespace reading took
    // them: every name matched as written, and a later empty element replacing an earlier one.
    std::string PreviousTitleText;
    std::string PreviousSummary;
    std::string PreviousContent;
    std::string PreviousLink;
    std::string PreviousAlternateLink;  // of an Atom entry
};

bool HasText(const std::string& text) {
    return !Trim(text).empty();
}

// The extensions that items and entries share. False when `name` is none of them.
bool ReadSharedChild(const XmlNode& child, const std::string& name, ItemFields& fields) {
    if (ReadMediaElement(child, name, fields.Media)) {
        return true;
    }
    if (name == "dc:title") {
        if (HasText(child.Text()) && fields.DcTitle.empty()) {
            fields.DcTitle = child.Text();
        }
    } else if (name == "dc:description") {
        if (fields.DcDescription.empty()) {
            fields.DcDescription = ResolveHtmlAddresses(ContentHtml(child), child);
        }
    } else if (name == "xhtml:body") {
        if (fields.XhtmlBody.empty()) {
            fields.XhtmlBody = ResolveHtmlAddresses(std::string(Trim(child.InnerXml())), child);
        }
    } else if (name == "dcterms:issued" || name == "dcterms:created") {
        if (!HasText(fields.DcTermsDate)) {
            fields.DcTermsDate = child.Text();
        }
    } else if (name == "dcterms:modified") {
        if (!HasText(fields.UpdatedText)) {
            fields.UpdatedText = child.Text();
        }
    } else {
        return false;
    }
    return true;
}

// When a field is given twice, or by two names ("pubDate" and "dc:date"), the last in the
// document wins, unless it is empty: a later empty element never wipes what an earlier one
// gave. Authors are all kept.
ItemFields ReadItem(const XmlNode& item) {
    ItemFields fields;
    for (XmlNode child = item.FirstChild(); child; child = child.NextSibling()) {
        const std::string name = FeedElementName(child);
        const bool asBefore = name == LowerName(child);
        if (name == "title") {
            if (HasText(child.Text())) {
                fields.TitleText = child.Text();
            }
            fields.Earlier.Title = TrimmedText(child);
            if (asBefore) {
                fields.PreviousTitleText = child.Text();
            }
        } else if (name == "description") {
            const std::string html = ResolveHtmlAddresses(ContentHtml(child), child);
            if (HasText(html)) {
                fields.Summary = html;
            }
            if (asBefore) {
                fields.PreviousSummary = html;
            }
            fields.Earlier.Description = TrimmedText(child);
        } else if (name == "content:encoded") {
            const std::string html = ResolveHtmlAddresses(TrimmedText(child), child);
            if (HasText(html)) {
                fields.Content = html;
            }
            if (asBefore) {
                fields.PreviousContent = html;
            }
        } else if (name == "author" || name == "dc:creator") {
            AddAuthor(fields.Authors, AuthorText(child));
        } else if (name == "pubdate" || name == "dc:date") {
            if (HasText(child.Text())) {
                fields.DateText = child.Text();
            }
        } else if (name == "link") {
            const std::string link = Address(child, child.Text());
            if (!link.empty()) {
                fields.AlternateLink = link;
            }
            if (asBefore) {
                fields.PreviousLink = link;
                fields.Earlier.Link = child.Text();
            }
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
        } else {
            ReadSharedChild(child, name, fields);
        }
    }
    return fields;
}

void ReadEntryLink(const XmlNode& link, bool asBefore, ItemFields& fields) {
    const std::optional<std::string> href = link.Attribute("href");
    if (!href) {
        return;
    }
    // The earlier reading took the last link with an address, whatever its rel.
    if (asBefore) {
        fields.Earlier.Link = *href;
    }
    const std::string url = Address(link, *href);
    const std::string rel = AsciiLower(link.Attribute("rel").value_or("alternate"));
    if (rel == "alternate") {
        if (fields.AlternateLink.empty()) {
            fields.AlternateLink = url;
        }
        if (asBefore && fields.PreviousAlternateLink.empty()) {
            fields.PreviousAlternateLink = url;
        }
    } else if (rel == "enclosure") {
        fields.Enclosures.push_back(
            {url, link.Attribute("type").value_or(""), link.Attribute("length").value_or("")});
    } else if (fields.OtherLink.empty() && rel != "self" && rel != "edit" && rel != "replies") {
        fields.OtherLink = url;
    }
}

// The authors of an element that holds Atom author elements (a feed or an entry's source).
std::vector<std::string> AuthorsOf(const XmlNode& parent) {
    std::vector<std::string> authors;
    for (XmlNode child = parent.FirstChild(); child; child = child.NextSibling()) {
        if (child.IsComplete() && FeedElementName(child) == "author") {
            AddAuthor(authors, AuthorText(child));
        }
    }
    return authors;
}

ItemFields ReadEntry(const XmlNode& entry) {
    ItemFields fields;
    for (XmlNode child = entry.FirstChild(); child; child = child.NextSibling()) {
        const std::string name = FeedElementName(child);
        const bool asBefore = name == LowerName(child);
        if (name == "title") {
            const std::string type = AsciiLower(child.Attribute("type").value_or("text"));
            if (HasText(child.Text())) {
                fields.TitleIsPlainText = type == "text" || type == "text/plain";
                fields.TitleText = child.Text();
            }
            if (asBefore) {
                fields.PreviousTitleText = child.Text();
            }
            fields.Earlier.Title = TrimmedText(child);
        } else if (name == "summary") {
            const std::string html = ResolveHtmlAddresses(ContentHtml(child), child);
            if (HasText(html)) {
                fields.Summary = html;
            }
            if (asBefore) {
                fields.PreviousSummary = html;
            }
            fields.Earlier.Description = TrimmedText(child);
        } else if (name == "content") {
            const std::string html = ResolveHtmlAddresses(ContentHtml(child), child);
            if (HasText(html)) {
                fields.Content = html;
            }
            if (asBefore) {
                fields.PreviousContent = html;
            }
        } else if (name == "author" || name == "dc:creator") {
            AddAuthor(fields.Authors, AuthorText(child));
        } else if (name == "source") {
            fields.SourceAuthors = AuthorsOf(child);
        } else if (name == "published" || name == "created" || name == "issued") {
            if (HasText(child.Text()) && (!HasText(fields.DateText) || name == "published")) {
                fields.DateText = child.Text();
            }
        } else if (name == "updated" || name == "modified") {
            if (HasText(child.Text())) {
                fields.UpdatedText = child.Text();
            }
        } else if (name == "link") {
            ReadEntryLink(child, asBefore, fields);
        } else if (name == "id") {
            fields.Article.Guid = TrimmedText(child);
        } else {
            ReadSharedChild(child, name, fields);
        }
    }
    return fields;
}

std::string ChooseLink(const std::string& alternate, const ItemFields& fields) {
    return !alternate.empty()          ? alternate
           : !fields.PermaLink.empty() ? fields.PermaLink
                                       : fields.OtherLink;
}

// What the versions before took from the item, kept where it differs from today's reading.
void KeepPreviousReading(const ItemFields& fields, bool entry, const CRSSFeed& article,
                         EarlierReading& earlier) {
    const std::string text =
        HasText(fields.PreviousContent) ? fields.PreviousContent : fields.PreviousSummary;
    const std::string link = Utf8TruncateBytes(
        ChooseLink(entry ? fields.PreviousAlternateLink : fields.PreviousLink, fields),
        kMaxAddressBytes);
    const EarlierReading::Form today{article.Title, article.Description, article.Link};
    for (const char separator : {'.', ','}) {
        const std::string description = Utf8TruncateBytes(
            text + EnclosuresHtml(fields.Enclosures, separator), kMaxDescriptionBytes);
        EarlierReading::Form form{ArticleTitle(fields.PreviousTitleText, fields.TitleIsPlainText,
                                               description, link, fields.Enclosures),
                                  description, link};
        // Without a title that version dropped the item: nothing of it can be stored.
        if (!form.Title.empty() && form != today &&
            std::find(earlier.Previous.begin(), earlier.Previous.end(), form) ==
                earlier.Previous.end()) {
            earlier.Previous.push_back(std::move(form));
        }
    }
}

void FinishArticle(ItemFields fields, bool entry, FeedParseState& state) {
    CRSSFeed& article = fields.Article;
    const std::string& content = HasText(fields.Content) ? fields.Content : fields.XhtmlBody;
    const std::string& summary = HasText(fields.Summary) ? fields.Summary : fields.DcDescription;
    if (!HasText(fields.TitleText) && HasText(fields.DcTitle)) {
        fields.TitleText = fields.DcTitle;
        fields.TitleIsPlainText = false;
    }
    article.Description = HasText(content) ? content
                          : HasText(summary)
                              ? summary
                              : MediaHtml(fields.Media, HtmlToPlainText(fields.TitleText));
    article.Description += EnclosuresHtml(fields.Enclosures);
    article.Link = ChooseLink(fields.AlternateLink, fields);
    article.Title = ArticleTitle(fields.TitleText, fields.TitleIsPlainText, article.Description,
                                 article.Link, fields.Enclosures);
    if (article.Title.empty()) {
        return;
    }
    // An Atom entry without an author has its source's, or else the feed's.
    if (entry && fields.Authors.empty()) {
        fields.Authors = !fields.SourceAuthors.empty() ? fields.SourceAuthors : state.FeedAuthors;
    }
    article.Autor = Utf8TruncateBytes(JoinedAuthors(fields.Authors), kMaxAuthorBytes);
    article.Link = Utf8TruncateBytes(article.Link, kMaxAddressBytes);
    article.Guid = Utf8TruncateBytes(article.Guid, kMaxAddressBytes);
    article.Description = Utf8TruncateBytes(article.Description, kMaxDescriptionBytes);
    KeepPreviousReading(fields, entry, article, fields.Earlier);
    article.Active = true;
    article.Readed = false;
    article.Image = Utf8TruncateBytes(state.ImageUrl, kMaxAddressBytes);
    article.PullTime = state.PullTime;
    const std::string& dateText = HasText(fields.DateText)      ? fields.DateText
                                  : HasText(fields.DcTermsDate) ? fields.DcTermsDate
                                                                : fields.UpdatedText;
    article.Date = NormalizeFeedDate(dateText);
    if (article.Date.empty()) {
        article.Date = state.UndatedDate;
    }
    state.Parsed.push_back(std::move(article));
    state.Earlier.push_back(std::move(fields.Earlier));
}

void HandleElement(const XmlNode& element, FeedParseState& state) {
    // An element the reading of a broken document never saw the end of may be cut anywhere:
    // its article is not taken rather than taken wrong.
    if (!element.IsComplete() && FeedElementName(element) != "feed") {
        return;
    }
    const std::string name = FeedElementName(element);
    if (name == "image") {
        ReadImage(element, state);
    } else if (name == "item") {
        FinishArticle(ReadItem(element), false, state);
    } else if (name == "entry") {
        FinishArticle(ReadEntry(element), true, state);
    } else if (name == "feed") {
        // The authors of an Atom feed are those of every entry that names none (the element
        // may stand after the entries too).
        state.FeedAuthors = AuthorsOf(element);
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

bool HasFeedDate(const CRSSFeed& parsed) {
    // UndatedDate and PullTime come from the same moment: the one is the other and ":SS".
    const std::string& minute = parsed.PullTime;
    const std::string& date = parsed.Date;
    return minute.empty() || date.size() != minute.size() + 3 ||
           date.compare(0, minute.size(), minute) != 0 || date[minute.size()] != ':';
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
