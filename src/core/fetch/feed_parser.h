#pragma once

#include <atomic>
#include <ctime>
#include <string>
#include <vector>

#include "core/model/subscription_model.h"
#include "core/model/xml_document.h"

namespace kestrova {

// What an earlier version of the program read from an item: its title, description and link
// as they stand in article stores written before the fuller reading. The merge compares
// these with stored articles too, so that an upgrade brings no stored article back as new.
struct EarlierReading {
    std::string Title;  // empty when that version dropped the item
    std::string Description;
    std::string Link;
    // The forms the versions before stored the item in (before Media RSS, Dublin Core titles
    // and texts and elements by their namespace were read, with sizes written with a point
    // or a comma as the process's locale had it), as far as they differ from today's article.
    struct Form {
        std::string Title;
        std::string Description;
        std::string Link;
        bool operator==(const Form&) const = default;
    };
    std::vector<Form> Previous;
};

// What the walk over one feed document carries from node to node.
struct FeedParseState {
    // `now` stamps every collected article; taking it once keeps all articles of one
    // document on the same stamp, whatever the walk takes.
    explicit FeedParseState(std::time_t now);

    // Collected articles, in document order.
    ArticleList Parsed;
    // For each article of Parsed, at the same index.
    std::vector<EarlierReading> Earlier;
    // The address of the latest "url" child of an "image" met so far; articles get the
    // picture seen before them, never one further down.
    std::string ImageUrl;
    // The authors of the Atom feed being read, for its entries that name none.
    std::vector<std::string> FeedAuthors;
    // `now` as "%Y-%m-%d %H:%M", the PullTime of every article.
    std::string PullTime;
    // `now` as "%Y-%m-%d %H:%M:%S", the Date of an article whose feed gives none.
    std::string UndatedDate;
    // When set and true, the walk ends at the next node: the program is ending.
    const std::atomic<bool>* Cancel = nullptr;
};

// Walks `node` and everything below it, depth first, collecting an article for every "item"
// (RSS 0.9x, 2.0, RDF) and "entry" (Atom). The format is never detected: the same walk
// serves them all. Never throws; a node whose handling fails is skipped with its subtree,
// and the walk goes on with its next sibling.
void ParseNode(const XmlNode& node, FeedParseState& state);

struct ParsedFeed {
    ArticleList Articles;
    std::vector<EarlierReading> Earlier;  // one per article
};

// The articles of a loaded feed document, in document order, stamped with the fetch time
// `now`. Relative addresses resolve against the document's xml:base and the address it was
// loaded from.
// `cancel`, when given and set, ends the walk early with the articles collected so far.
ParsedFeed ParseFeed(const XmlDocument& document, std::time_t now,
                     const std::atomic<bool>* cancel = nullptr);

// The articles alone.
ArticleList ParseFeedDocument(const XmlDocument& document, std::time_t now);

// False for an article read from an item that names no date: its Date is then the fetch time
// (to the second, the PullTime's minute), which says nothing about the article and changes
// with every download. A date the feed gives within the minute of the download looks the same
// and is taken from the next download on.
bool HasFeedDate(const CRSSFeed& parsed);

// Why a loaded document is not taken as a feed, such as "not a feed (root element html)";
// empty for a feed. A document whose root is not one of a feed's is a feed still when it
// holds articles.
std::string NotAFeedReason(const XmlDocument& document, std::size_t articleCount);

}  // namespace kestrova
