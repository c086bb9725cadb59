#pragma once

#include <optional>
#include <string>
#include <string_view>

// Small pieces of HTML handling for text that feeds deliver as markup.
namespace kestrova {

// The code point of an HTML named character reference ("nbsp", "eacute", "amp"), if any.
std::optional<char32_t> HtmlEntityCodePoint(std::string_view name);

// Resolves numeric (&#8211; &#x2013;) and named (&eacute;) character references; unknown
// ones stay as written.
std::string DecodeHtmlEntities(std::string_view text);

// Plain text of a piece of HTML: tags and comments removed, references resolved, runs of
// white space turned into one blank, trimmed.
std::string HtmlToPlainText(std::string_view html);

// & < > " and ' written as references, so that the text shows as it is inside HTML.
std::string EscapeHtml(std::string_view text);

}  // namespace kestrova
