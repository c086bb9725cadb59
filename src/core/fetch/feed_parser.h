#pragma once

#include <ctime>
#include <string>

#include "core/model/subscription_model.h"
#include "core/model/xml_document.h"

namespace kestrova {

// What the walk over one feed document carries from node to node.
struct FeedParseState {
    // `now` stamps every collected article; taking it once keeps all articles of one
    // document on the same stamp, whatever the walk takes.
    explicit FeedParseState(std::time_t now);

    // Collected articles, in document order.
    ArticleList Parsed;
    // The text of the latest "url" child of an "image" met so far; articles get the picture
    // seen before them, never one further down.
    std::string ImageUrl;
    // `now` as "%Y-%m-%d %H:%M", the PullTime of every article.
    std::string PullTime;
    // `now` as "%Y-%m-%d %H:%M:%S", the Date of an article whose feed gives none.
    std::string UndatedDate;
};

// Walks `node` and everything below it, depth first, collecting an article for every "item"
// (RSS 0.9x, 2.0, RDF) and "entry" (Atom) with a title. The format is never detected: the
// same walk serves them all. Never throws; a node whose handling fails is skipped with its
// subtree, and the walk goes on with its next sibling.
void ParseNode(const XmlNode& node, FeedParseState& state);

// The articles of a loaded feed document, in document order, stamped with the fetch time `now`.
ArticleList ParseFeedDocument(const XmlDocument& document, std::time_t now);

}  // namespace kestrova
