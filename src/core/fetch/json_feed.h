#pragma once

#include <atomic>
#include <ctime>
#include <string>
#include <string_view>

#include "core/fetch/feed_parser.h"

// JSON Feed (versions 1.0 and 1.1), the third family of feeds beside RSS/RDF and Atom. Its
// items become the same articles, through the same cleaning, dates and caps.
namespace kestrova {

// True when `bytes` begin, after a byte order mark and white space, with "{": such a document
// is read as JSON, whatever the server called it; it can never be XML.
bool StartsAsJson(std::string_view bytes);

struct JsonFeedReading {
    // A JSON Feed was read (it may hold no items).
    bool Loaded = false;
    // The document names a JSON Feed version, whether or not it could be read: a refused one
    // is still the feed that was asked for.
    bool NamesJsonFeed = false;
    // Why it was refused: "not well-formed at line 3: column 7: ...", "values are nested more
    // than 256 deep, ...", "not a feed (JSON without a JSON Feed version)".
    std::string Reason;
    // The feed's own title, home page and language, as it gives them.
    std::string Title;
    std::string HomePageUrl;
    std::string Language;
    ParsedFeed Feed;
};

// Reads a document that StartsAsJson; `address` is where it came from (relative addresses in
// it resolve against the feed's home page, then against it). Never throws. `cancel`, when set,
// ends the reading with the articles taken so far.
JsonFeedReading ReadJsonFeed(std::string_view bytes, const std::string& address, std::time_t now,
                             const std::atomic<bool>* cancel = nullptr);

}  // namespace kestrova
