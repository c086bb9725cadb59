#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The full-text query for what the user typed: every word must occur (in the title, the
// author or the text), and the last word, while it is still being typed (no blank after it)
// and from its third letter on, also matches as the start of a word. Each word is handed to the
// index as a quoted string, so quotes, "*", "-", ":", parentheses and words like OR or NOT are
// searched for as text and never read as query syntax. Empty when the text holds no word the index
// could hold.
std::string FullTextQuery(std::string_view typed);

}  // namespace kestrova
