#include "core/fetch/json_feed.h"

#include <chrono>
#include <exception>
#include <vector>

#include "core/fetch/feed_date.h"
#include "core/fetch/feed_fields.h"
#include "core/fetch/feed_page_links.h"
#include "core/lang/load_text.h"
#include "core/model/html_text.h"
#include "core/model/json_document.h"
#include "core/model/text_caps.h"
#include "core/model/text_utils.h"
#include "core/model/utf8.h"
#include "core/model/xml_document.h"
#include "core/model/xml_limits.h"

namespace kestrova {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kVersionPrefix = "https://jsonfeed.org/version/";

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The member `name` of `object`, or null when `object` is no object or lacks it.
const Json* Member(const Json& object, const char* name) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// A string member; empty when it is missing or of another type. Feeds that put a number or
// an object where text belongs lose that field, not the item.
std::string Text(const Json& object, const char* name) {
    const Json* value = Member(object, name);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// A number as the feed wrote it: "42", "-3", "1.5".
std::string NumberText(const Json& value) {
    if (value.is_number_unsigned()) {
        return std::to_string(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return std::to_string(value.get<std::int64_t>());
    }
    return value.is_number() ? value.dump() : std::string();
}

// The item's identifier: JSON Feed 1.0 allowed numbers, and feeds still send them. The same
// number gives the same text at every update, so the article is found again by it.
std::string IdText(const Json& item) {
    const Json* id = Member(item, "id");
    if (id == nullptr) {
        return {};
    }
    return id->is_string() ? std::string(Trim(id->get<std::string>())) : NumberText(*id);
}

// One author as a person reads it: the name, or the address of an author who gives none.
std::string AuthorText(const Json& author) {
    const std::string name(Trim(Text(author, "name")));
    return !name.empty() ? name : std::string(Trim(Text(author, "url")));
}

// "authors" (1.1) or "author" (1.0); the first when a feed gives both.
std::vector<std::string> AuthorsOf(const Json& object) {
    std::vector<std::string> authors;
    if (const Json* list = Member(object, "authors"); list != nullptr && list->is_array()) {
        for (const Json& author : *list) {
            AddAuthor(authors, AuthorText(author));
        }
    }
    if (const Json* author = Member(object, "author"); authors.empty() && author != nullptr) {
        AddAuthor(authors, AuthorText(*author));
    }
    return authors;
}

// A language tag fit for a lang attribute ("de", "en-GB"); empty for anything else.
std::string LanguageTag(const std::string& text) {
    const std::string tag(Trim(text));
    if (tag.empty() || tag.size() > 35) {
        return {};
    }
    for (const char c : tag) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) {
            return {};
        }
    }
    return tag;
}

// What the whole feed gives every item.
struct FeedContext {
    std::string Base;  // relative addresses resolve against this
    std::string Language;
    std::vector<std::string> Authors;
    std::string Icon;
};

// `reference` as a full address: resolved against the base where it is relative, kept as
// written where it cannot be (a feed read from a file, a scheme other than http).
std::string Address(const FeedContext& context, const std::string& reference) {
    const std::string trimmed(Trim(reference));
    if (trimmed.empty() || context.Base.empty()) {
        return trimmed;
    }
    std::string resolved = ResolveHttpUrl(context.Base, trimmed);
    return resolved.empty() ? trimmed : resolved;
}

std::vector<Enclosure> AttachmentsOf(const Json& item, const FeedContext& context) {
    std::vector<Enclosure> enclosures;
    const Json* list = Member(item, "attachments");
    if (list == nullptr || !list->is_array()) {
        return enclosures;
    }
    for (const Json& attachment : *list) {
        const std::string url = Address(context, Text(attachment, "url"));
        if (url.empty()) {
            continue;
        }
        const Json* size = Member(attachment, "size_in_bytes");
        enclosures.push_back({url, std::string(Trim(Text(attachment, "mime_type"))),
                              size != nullptr ? NumberText(*size) : std::string()});
    }
    return enclosures;
}

// The item's tags as a line under its text; the article has no other place for them.
std::string TagsHtml(const Json& item) {
    const Json* tags = Member(item, "tags");
    if (tags == nullptr || !tags->is_array()) {
        return {};
    }
    std::string list;
    for (const Json& tag : *tags) {
        const std::string text = tag.is_string() ? std::string(Trim(tag.get<std::string>())) : "";
        if (!text.empty()) {
            list += (list.empty() ? "" : ", ") + EscapeHtml(text);
        }
    }
    return list.empty() ? std::string()
                        : "<p class=\"tags\">" + EscapeHtml(LoadText(22300, "Schlagwörter")) +
                              ": " + list + "</p>";
}

// The item's text as HTML: its HTML content, else its plain-text content, else its summary.
std::string ContentHtml(const Json& item, const FeedContext& context) {
    const std::string html(Trim(Text(item, "content_html")));
    if (!html.empty()) {
        return ResolveHtmlAddresses(
            html, [&context](const std::string& reference) { return Address(context, reference); });
    }
    for (const char* name : {"content_text", "summary"}) {
        const std::string text(Trim(Text(item, name)));
        if (!text.empty()) {
            return PlainTextHtml(text);
        }
    }
    return {};
}

// The article of one item; its Title is empty when the item has nothing to show.
CRSSFeed ReadItem(const Json& item, const FeedContext& context, const FeedParseState& state) {
    CRSSFeed article;
    article.Guid = Utf8TruncateBytes(IdText(item), kMaxAddressBytes);
    article.Link = Address(context, Text(item, "url"));
    if (article.Link.empty()) {
        article.Link = Address(context, Text(item, "external_url"));
    }
    std::string content = ContentHtml(item, context);
    const std::vector<Enclosure> enclosures = AttachmentsOf(item, context);
    article.Title = ArticleTitle(Text(item, "title"), true, content, article.Link, enclosures);
    if (article.Title.empty()) {
        return article;
    }
    // The item's picture heads its text, unless the text shows it already.
    if (const std::string image = Address(context, Text(item, "image"));
        !image.empty() && content.find(EscapeHtml(image)) == std::string::npos &&
        content.find(image) == std::string::npos) {
        content = "<p><img src=\"" + EscapeHtml(image) + "\" alt=\"\"></p>" + content;
    }
    std::string description = content + EnclosuresHtml(enclosures) + TagsHtml(item);
    // A screen reader reads the text in its own language when it knows which that is.
    const std::string itemLanguage = LanguageTag(Text(item, "language"));
    const std::string& language = !itemLanguage.empty() ? itemLanguage : context.Language;
    if (!language.empty() && !description.empty()) {
        description = "<div lang=\"" + language + "\">" + description + "</div>";
    }
    article.Description = Utf8TruncateBytes(description, kMaxDescriptionBytes);
    const std::vector<std::string> itemAuthors = AuthorsOf(item);
    article.Autor = Utf8TruncateBytes(
        JoinedAuthors(itemAuthors.empty() ? context.Authors : itemAuthors), kMaxAuthorBytes);
    article.Link = Utf8TruncateBytes(article.Link, kMaxAddressBytes);
    article.Image = Utf8TruncateBytes(context.Icon, kMaxAddressBytes);
    article.PullTime = state.PullTime;
    std::string date(Trim(Text(item, "date_published")));
    if (date.empty()) {
        date = Trim(Text(item, "date_modified"));
    }
    article.Date = NormalizeFeedDate(date);
    if (article.Date.empty()) {
        article.Date = state.UndatedDate;
    }
    article.Active = true;
    article.Readed = false;
    return article;
}

bool IsHttpAddress(const std::string& address) {
    const std::string scheme = AsciiLower(address.substr(0, 8));
    return scheme.rfind("http://", 0) == 0 || scheme.rfind("https://", 0) == 0;
}

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load();
}

void ReadItems(const Json& root, const FeedContext& context, JsonFeedReading& reading,
               std::time_t now, const std::atomic<bool>* cancel) {
    const Json* items = Member(root, "items");
    if (items == nullptr || !items->is_array()) {
        return;
    }
    FeedParseState state(now);
    // The bounds of an XML feed's walk: all article text together, and the time. A feed beyond
    // them keeps the articles before.
    std::size_t textLeft = kArticleTextBudgetBytes;
    const auto deadline = std::chrono::steady_clock::now() + OutsideDocumentLimits().TimeBudget;
    for (const Json& item : *items) {
        if (Cancelled(cancel) || std::chrono::steady_clock::now() > deadline) {
            break;
        }
        CRSSFeed article = ReadItem(item, context, state);
        if (article.Title.empty()) {
            continue;
        }
        // Counted with what each article takes besides its text: a document of a million tiny
        // items must not take gigabytes either.
        std::size_t text = sizeof(CRSSFeed) + sizeof(EarlierReading);
        for (const std::string* field :
             {&article.Title, &article.Description, &article.Autor, &article.Date, &article.Link,
              &article.Image, &article.PullTime, &article.Guid}) {
            text += field->size();
        }
        if (text > textLeft) {
            break;
        }
        textLeft -= text;
        reading.Feed.Articles.push_back(std::move(article));
        // Earlier versions refused JSON feeds: no article of one was ever stored in another
        // form.
        reading.Feed.Earlier.emplace_back();
    }
}

}  // namespace

bool StartsAsJson(std::string_view bytes) {
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        bytes.remove_prefix(kUtf8Bom.size());
    }
    std::size_t start = 0;
    while (start < bytes.size() && IsJsonSpace(bytes[start])) {
        ++start;
    }
    return start < bytes.size() && bytes[start] == '{';
}

JsonFeedReading ReadJsonFeed(std::string_view bytes, const std::string& address, std::time_t now,
                             const std::atomic<bool>* cancel) {
    JsonFeedReading reading;
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        bytes.remove_prefix(kUtf8Bom.size());
    }
    // JSON is UTF-8; a few stray Latin-1 bytes cost nothing more than in an XML feed.
    const std::string text = IsValidUtf8(bytes) ? std::string(bytes) : RepairStrayBytes(bytes);
    // Also escaped as JSON allows ("https:\/\/jsonfeed.org\/version\/1").
    reading.NamesJsonFeed = text.find("jsonfeed.org/version/") != std::string::npos ||
                            text.find("jsonfeed.org\\/version\\/") != std::string::npos;
    try {
        Json root;
        JsonReadLimits limits;
        limits.MaxDepth = XmlMarkupLimits().MaxElementDepth;
        if (!LoadJson(text, &root, &reading.Reason, limits)) {
            return reading;
        }
        const std::string version = Text(root, "version");
        if (version.rfind(kVersionPrefix, 0) != 0) {
            reading.NamesJsonFeed = false;
            reading.Reason = "not a feed (JSON without a JSON Feed version)";
            return reading;
        }
        reading.NamesJsonFeed = true;
        reading.Title = Trim(Text(root, "title"));
        reading.Language = LanguageTag(Text(root, "language"));
        FeedContext context;
        context.Base = address;
        reading.HomePageUrl = Address(context, Text(root, "home_page_url"));
        if (IsHttpAddress(reading.HomePageUrl)) {
            context.Base = reading.HomePageUrl;
        }
        context.Language = reading.Language;
        context.Authors = AuthorsOf(root);
        context.Icon = Address(context, Text(root, "icon"));
        if (context.Icon.empty()) {
            context.Icon = Address(context, Text(root, "favicon"));
        }
        ReadItems(root, context, reading, now, cancel);
        reading.Loaded = true;
    } catch (const std::exception& error) {
        // Out of memory on a huge document: refused as a whole, like an XML one.
        reading = JsonFeedReading();
        reading.Reason = std::string("cannot be read: ") + error.what();
    }
    return reading;
}

}  // namespace kestrova
