#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// Bounds on the markup of one document, met before libxml2 builds anything: libxml2 checks
// the attributes of one start tag against each other and appends each to a list, both in
// quadratic time, so a start tag of a few megabytes of attributes would hold a parse for
// minutes. Real feeds stay far below these bounds.
struct XmlMarkupLimits {
    std::size_t MaxAttributesPerElement = 1000;
    std::size_t MaxElementDepth = 256;
};

// Walks the markup of a document once, in linear time: start and end tags, comments, CDATA
// sections, processing instructions and the document type declaration. Returns the reason
// when one element has more attributes, or elements nest deeper, than `limits` allow; nothing
// otherwise (also for a document that is not well-formed: that is the XML reader's to judge).
std::optional<std::string> MarkupBeyondLimits(std::string_view document,
                                              const XmlMarkupLimits& limits);

}  // namespace kestrova
