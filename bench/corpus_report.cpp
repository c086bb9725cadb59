// Runs every feed document of the shared corpus through the feed reading path and prints how
// well real feeds come through: documents refused and why, and per item whether the fields
// the feed gives arrive in the article.
//
//   corpus_report [CORPUS_DIR]     (default: ../shared/corpus beside the source tree)
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/fetch/feed_document.h"
#include "core/fetch/feed_parser.h"
#include "core/fetch/feed_reading.h"
#include "core/model/article_date.h"
#include "core/model/file_utils.h"
#include "core/model/text_utils.h"
#include "core/model/time_format.h"
#include "core/model/xml_document.h"

using namespace kestrova;

namespace {

// 2005-06-15 14:30:05 UTC: an article dated with this stamp got no date from its feed.
constexpr std::time_t kNow = 1118845805;

// One manifest row: the document's path relative to the corpus folder, its kind, and whether the
// manifest marks it well-formed.
struct Document {
    std::string Path;
    std::string Kind;
    bool WellFormed = false;
};

// Skips the header line, then splits each line on tabs into path, source, kind and well-formed
// flag. The source is read and then dropped, and the flag is true only for the exact text "yes".
// Rows of kind "opml" are left out.
std::vector<Document> ReadManifest(const std::string& corpus) {
    std::vector<Document> documents;
    std::ifstream manifest(corpus + "MANIFEST.tsv");
    std::string line;
    std::getline(manifest, line);  // header
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        Document document;
        std::string source;
        std::string wellFormed;
        std::getline(fields, document.Path, '\t');
        std::getline(fields, source, '\t');
        std::getline(fields, document.Kind, '\t');
        std::getline(fields, wellFormed, '\t');
        document.WellFormed = wellFormed == "yes";
        if (document.Kind != "opml") {
            documents.push_back(document);
        }
    }
    return documents;
}

// Names are compared in ASCII lower case, so "pubDate" and "pubdate" match alike.
std::string Lower(const XmlNode& node) {
    return AsciiLower(node.Name());
}

// A child counts as giving a value when its trimmed text is non-empty or its first child is an
// element, as with markup nested inside a content element.
bool HasText(const XmlNode& node) {
    return !Trim(node.Text()).empty() || node.FirstChild().Type() == XmlNodeType::Element;
}

// What the feed itself gives for one item or entry.
struct Given {
    bool Date = false;
    bool Content = false;
    bool Link = false;
};

// Looks only at the item's direct children, by full lower-cased name including any prefix. A flag
// never goes back to false once set. A link child counts if it has an href attribute or text. A
// guid counts only when isPermaLink is absent or not "false" and its trimmed text starts with
// "http".
Given WhatTheItemGives(const XmlNode& item) {
    Given given;
    for (XmlNode child = item.FirstChild(); child; child = child.NextSibling()) {
        const std::string name = Lower(child);
        if (name == "pubdate" || name == "dc:date" || name == "published" || name == "updated" ||
            name == "created" || name == "issued" || name == "modified") {
            given.Date = given.Date || HasText(child);
        } else if (name == "description" || name == "summary" || name == "content" ||
                   name == "content:encoded") {
            given.Content = given.Content || HasText(child);
        } else if (name == "link") {
            given.Link = given.Link || child.Attribute("href") || HasText(child);
        } else if (name == "guid") {
            given.Link =
                given.Link || (child.Attribute("isPermaLink").value_or("true") != "false" &&
                               Trim(child.Text()).rfind("http", 0) == 0);
        }
    }
    return given;
}

bool IsAbsolute(const std::string& link) {
    const std::size_t colon = link.find(':');
    return colon != std::string::npos && colon > 0 && link.find_first_of("/?#") > colon;
}

// Flags a '<' followed by a letter or '/', or a '&' followed by '#' or a letter with a ';' fewer
// than 10 characters on. "Q&amp;A" counts, "a < b" does not, and the last character never starts a
// match.
bool HasMarkup(const std::string& title) {
    for (std::size_t i = 0; i + 1 < title.size(); ++i) {
        const char next = title[i + 1];
        if (title[i] == '<' && (std::isalpha(static_cast<unsigned char>(next)) || next == '/')) {
            return true;
        }
        if (title[i] == '&' && title.find(';', i) != std::string::npos &&
            title.find(';', i) - i < 10 &&
            (next == '#' || std::isalpha(static_cast<unsigned char>(next)))) {
            return true;
        }
    }
    return false;
}

// Counters summed over every manifest document. Items counts all items of accepted documents,
// while Articles counts only those that parsed into an article. Refused is keyed by the shortened
// reason built in main.
struct Figures {
    std::size_t Documents = 0;
    std::map<std::string, std::size_t> Refused;  // reason -> documents
    std::size_t RefusedWellFormed = 0;
    std::size_t Repaired = 0;
    std::size_t Items = 0;
    std::size_t Articles = 0;
    std::size_t ItemsWithDate = 0;
    std::size_t ArticlesWithFeedDate = 0;
    std::size_t ItemsWithContent = 0;
    std::size_t EmptyDescriptionWithContent = 0;
    std::size_t ItemsWithLink = 0;
    std::size_t MissingLink = 0;
    std::size_t RelativeLink = 0;
    std::size_t TitlesWithMarkup = 0;
    std::size_t WithoutDescription = 0;
    std::size_t WithAuthor = 0;
    std::size_t AuthorsListed = 0;
    std::size_t DatesKeptAsText = 0;
    std::size_t ReadPartly = 0;
    std::map<std::string, std::size_t> DateShapes;
};

// The shape of a date: digits become 9, letters A.
std::string Shape(const std::string& date) {
    // For example "v1.2" gives "A9.9".
    std::string shape;
    for (const char c : date) {
        shape += std::isdigit(static_cast<unsigned char>(c))   ? '9'
                 : std::isalpha(static_cast<unsigned char>(c)) ? 'A'
                                                               : c;
    }
    return shape;
}

// Walks the tree recursively, descending into items as well, so nested items are counted too. Each
// item is parsed on its own with a fresh state fixed at kNow, and only the first article it yields
// is compared with what the item gives.
void CountItems(const XmlNode& node, const std::string& undated, Figures& figures) {
    for (XmlNode child = node.FirstChild(); child; child = child.NextSibling()) {
        if (child.Type() != XmlNodeType::Element) {
            continue;
        }
        // By local name: items and entries under any prefix count, read or not.
        std::string name = Lower(child);
        // With no colon, find returns npos and npos + 1 wraps to 0, so the whole name stays;
        // "atom:entry" becomes "entry".
        name = name.substr(name.find(':') + 1);
        if (name == "item" || name == "entry") {
            ++figures.Items;
            const Given given = WhatTheItemGives(child);
            FeedParseState state(kNow);
            ParseNode(child, state);
            // Each bool adds 0 or 1 to its counter.
            figures.ItemsWithDate += given.Date;
            figures.ItemsWithContent += given.Content;
            figures.ItemsWithLink += given.Link;
            // An item that yields no article counts only as an item; the report shows these as
            // dropped.
            if (state.Parsed.empty()) {
                continue;
            }
            const CRSSFeed& article = state.Parsed.front();
            ++figures.Articles;
            // A date equal to the undated stamp means the article got no date from its feed, even
            // if the item has a date element.
            if (given.Date && article.Date != undated) {
                ++figures.ArticlesWithFeedDate;
                ++figures.DateShapes[Shape(article.Date)];
            }
            if (given.Content && article.Description.empty()) {
                ++figures.EmptyDescriptionWithContent;
            }
            figures.WithoutDescription += article.Description.empty();
            figures.WithAuthor += !article.Autor.empty();
            figures.AuthorsListed += article.Autor.find(", ") != std::string::npos;
            // A date the parser could not read stays as the feed wrote it.
            figures.DatesKeptAsText += given.Date && article.Date != undated &&
                                       !ParseArticleDate(article.Date).has_value();
            // Both link counts apply only to items that give a link: either the article lost it,
            // or it kept a link that is not absolute.
            if (given.Link && article.Link.empty()) {
                ++figures.MissingLink;
            } else if (given.Link && !IsAbsolute(article.Link)) {
                ++figures.RelativeLink;
            }
            figures.TitlesWithMarkup += HasMarkup(article.Title);
        }
        CountItems(child, undated, figures);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Without an argument, the folder the build passes in as KESTROVA_CORPUS_DIR is used; a slash
    // is appended so that manifest paths can be joined directly.
    std::string corpus = argc > 1 ? argv[1] : KESTROVA_CORPUS_DIR;
    if (!corpus.empty() && corpus.back() != '/') {
        corpus += '/';
    }
    if (!FileExists(corpus + "MANIFEST.tsv")) {
        std::fprintf(stderr, "no corpus at %s (give its folder as the argument)\n", corpus.c_str());
        return 2;
    }
    // The text an undated article carries: kNow formatted in local time with kSecondStampFormat,
    // compared against each article's Date.
    const std::string undated = FormatLocalTime(kNow, kSecondStampFormat);
    Figures figures;
    for (const Document& entry : ReadManifest(corpus)) {
        ++figures.Documents;
        std::string bytes;
        ReadWholeFile(corpus + entry.Path, &bytes);
        // As if served from a web address: relative links resolve against it.
        const std::string address = "https://feeds.example.org/" + entry.Path;
        // Loaded on its own to get the document tree and its repairs for counting; whether the
        // document is accepted is decided only by ReadFeedBytes below.
        const FeedDocument feed = LoadFeedDocument(bytes, "", address);
        // Accepted or refused as an update would: the whole reading path decides.
        const FeedReading reading = ReadFeedBytes(bytes, "", address, kNow);
        const std::string reason = reading.Reason;
        // Counts only accepted documents whose ReadPartly text is non-empty.
        figures.ReadPartly += reading.Ok && !reading.ReadPartly.empty();
        if (!reason.empty()) {
            // Grouped by the kind of fault, without line numbers and names.
            const std::size_t colon = reason.find(':');
            std::string kind = reason.substr(0, reason.find(" at line"));
            if (colon != std::string::npos && kind.size() > colon) {
                kind = reason.substr(0, colon);
            }
            if (colon != std::string::npos) {
                kind += ":" + reason.substr(colon + 1).substr(0, 40);
            }
            ++figures.Refused[kind];
            // Counts refused documents that the manifest lists as well-formed.
            figures.RefusedWellFormed += entry.WellFormed;
            continue;
        }
        // Counts accepted documents whose load applied any repair.
        figures.Repaired += feed.Repairs != kRepairNone;
        CountItems(feed.Document.Node(), undated, figures);
    }
    std::size_t refused = 0;
    for (const auto& [reason, count] : figures.Refused) {
        refused += count;
    }
    std::printf("feed documents:                          %zu\n", figures.Documents);
    std::printf("refused:                                 %zu (of them well-formed: %zu)\n",
                refused, figures.RefusedWellFormed);
    for (const auto& [reason, count] : figures.Refused) {
        std::printf("  %4zu  %s\n", count, reason.c_str());
    }
    std::printf("accepted after a repair:                 %zu\n", figures.Repaired);
    std::printf("items in accepted documents:             %zu\n", figures.Items);
    // Articles grows only after Items has, so the difference cannot go below zero.
    std::printf("articles made of them:                   %zu (dropped %zu)\n", figures.Articles,
                figures.Items - figures.Articles);
    std::printf("articles with the feed's date:           %zu of %zu items that give one\n",
                figures.ArticlesWithFeedDate, figures.ItemsWithDate);
    std::printf("empty description though content given: %zu of %zu items with content\n",
                figures.EmptyDescriptionWithContent, figures.ItemsWithContent);
    std::printf("link missing though the item gives one:  %zu of %zu items with a link\n",
                figures.MissingLink, figures.ItemsWithLink);
    std::printf("link relative:                           %zu\n", figures.RelativeLink);
    std::printf("titles with markup or entities:          %zu\n", figures.TitlesWithMarkup);
    std::printf("read partly (articles before a fault):   %zu documents\n", figures.ReadPartly);
    std::printf("articles without any text:               %zu\n", figures.WithoutDescription);
    std::printf("articles with an author:                 %zu (with a comma: %zu)\n",
                figures.WithAuthor, figures.AuthorsListed);
    std::printf("dates kept as the feed's text (unread):  %zu\n", figures.DatesKeptAsText);
    // dated sums every shape's count and so equals ArticlesWithFeedDate; mostCommon is the largest
    // single shape count.
    std::size_t mostCommon = 0;
    std::size_t dated = 0;
    for (const auto& [shape, count] : figures.DateShapes) {
        mostCommon = std::max(mostCommon, count);
        dated += count;
    }
    std::printf(
        "date forms (shapes):                     %zu (%zu of %zu dates in the commonest)\n",
        figures.DateShapes.size(), mostCommon, dated);
    return 0;
}
