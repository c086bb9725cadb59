#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "core/model/xml_document.h"

namespace kestrova {

// The faults of real feed servers that reading a feed repairs; anything else that is not
// well-formed XML stays refused.
enum FeedRepair : unsigned {
    kRepairNone = 0,
    // White space (after an optional byte order mark) before the XML declaration.
    kRepairLeadingSpace = 1u << 0,
    // No encoding declared and not UTF-8: read in the charset the HTTP answer names.
    kRepairHttpCharset = 1u << 1,
    // UTF-8 with stray bytes that are not part of any UTF-8 character: read as Windows-1252.
    kRepairStrayBytes = 1u << 2,
    // HTML named references (&nbsp; &eacute;) in a document without a document type.
    kRepairHtmlEntities = 1u << 3,
    // Declared (or sent) as ISO-8859-1 but using the bytes 0x80-0x9F, which only Windows-1252
    // gives printable characters: read as Windows-1252, as browsers do.
    kRepairLatin1AsCp1252 = 1u << 4,
    // Not well-formed: the articles complete before the first fault are kept.
    kRepairReadToFault = 1u << 5,
};

struct FeedDocument {
    XmlDocument Document;
    bool Loaded = false;
    // Why it was refused, such as "not well-formed at line 3: ..."; empty when loaded whole.
    // For a document read only up to its first fault (kRepairReadToFault), that fault.
    std::string Reason;
    // The FeedRepair bits that were needed to read it.
    unsigned Repairs = kRepairNone;
};

// Reads a downloaded feed. `httpCharset` is the charset parameter of the answer's
// Content-Type (empty when none), `baseUrl` the address the feed was fetched from (relative
// addresses in it resolve against it). External entities are never fetched and the entity
// expansion limits of the XML layer stay on. `cancel`, when given and set, stops the parse.
FeedDocument LoadFeedDocument(std::string_view bytes, const std::string& httpCharset,
                              const std::string& baseUrl,
                              const std::atomic<bool>* cancel = nullptr);

// The charset parameter of a Content-Type value ("text/xml; charset=ISO-8859-1" gives
// "ISO-8859-1"), without quotes; empty when there is none.
std::string CharsetOfContentType(std::string_view contentType);

}  // namespace kestrova
