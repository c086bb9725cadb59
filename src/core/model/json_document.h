#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Reading JSON documents from outside (JSON Feed), with the bounds the XML reader keeps.
namespace kestrova {

struct JsonReadLimits {
    // Objects and arrays nested deeper than this are refused before the parser sees them, as
    // elements are in XML documents.
    std::size_t MaxDepth = 256;
};

// A place in a document, both counted from 1; the column in characters, not bytes.
struct TextPosition {
    std::size_t Line = 1;
    std::size_t Column = 1;
};

// The line and column of the byte at `offset` (counted from 0) of `text`; an offset past the
// end names the place after the last character.
TextPosition PositionOfByte(std::string_view text, std::size_t offset);

// Parses `text` (UTF-8) into `value`. False when it is not well-formed or nested deeper than
// `limits` allow, with the reason in `reason`: "not well-formed at line 3: column 7: syntax
// error while parsing object - ...", or "values are nested more than 256 deep, at line 1,
// column 257". Never throws for any input.
bool LoadJson(std::string_view text, nlohmann::json* value, std::string* reason,
              const JsonReadLimits& limits = {});

}  // namespace kestrova
