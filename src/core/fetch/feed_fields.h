#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/xml_document.h"

// How the parser turns the elements of one item or entry into article fields.
namespace kestrova {

// The longest field texts an article keeps: far above any real feed, low enough that one
// hostile item cannot fill memory or the store.
inline constexpr std::size_t kMaxTitleBytes = 4096;
inline constexpr std::size_t kMaxAuthorBytes = 1024;
inline constexpr std::size_t kMaxAddressBytes = 8192;
inline constexpr std::size_t kMaxDescriptionBytes = 4u * 1024 * 1024;

// An element's name as the parser compares it: lower case; the elements of Atom and RSS 1.0
// (and of the RSS 0.90 and Userland namespaces) by their local name whatever prefix binds them,
// those of Dublin Core, Media RSS, the content module and XHTML with their usual prefix
// ("dc:creator", "media:group", "xhtml:body"), all others by their name as written.
std::string FeedElementName(const XmlNode& node);

// An author as a person reads it: "Anna", or "Anna <anna@example.org>". Reads the Atom
// name/email children, and the RSS form "anna@example.org (Anna)".
std::string AuthorText(const XmlNode& author);

// The HTML of an Atom text construct or an RSS description: markup of type "xhtml" (or
// inline elements) serialised, type "text" escaped, escaped HTML as it stands.
std::string ContentHtml(const XmlNode& content);

// The src and href addresses inside `html` resolved against the base address of `context`.
std::string ResolveHtmlAddresses(const std::string& html, const XmlNode& context);

// The same with `resolve` turning each relative address into a full one (documents without
// XML's base addresses).
using AddressResolver = std::function<std::string(const std::string& reference)>;
std::string ResolveHtmlAddresses(const std::string& html, const AddressResolver& resolve);

// A podcast episode or other file attached to an article.
struct Enclosure {
    std::string Url;
    std::string Type;
    std::string Length;  // bytes, as the feed gives it
};

// Links to the enclosures, to be shown at the end of the article's text. Sizes are written
// in the interface language ("84.6 MB", "84,6 MB"), or with `separator` when it is given.
std::string EnclosuresHtml(const std::vector<Enclosure>& enclosures, char separator = '\0');

// A title for an article whose feed gives none: the start of its text.
std::string TitleFromText(const std::string& html);

// An article's title as it is shown: `text` as the feed gives it (HTML, or plain text when
// `plainText`) as plain text; without one the start of the article's text (`description`),
// else its link or its first enclosure's address. Empty when the item has none of them.
std::string ArticleTitle(const std::string& text, bool plainText, const std::string& description,
                         const std::string& link, const std::vector<Enclosure>& enclosures);

// Plain text as HTML that shows it as written: markup characters escaped, line breaks kept.
std::string PlainTextHtml(std::string_view text);

// Adds `author` unless it is blank or already there: feeds that give the same author twice
// ("author" and "dc:creator") vary in letter case.
void AddAuthor(std::vector<std::string>& authors, const std::string& author);

// The authors as the article shows them: "Anna, Ben".
std::string JoinedAuthors(const std::vector<std::string>& authors);

}  // namespace kestrova
