#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// All text inside the program is UTF-8. These helpers repair text that arrives in other
// shapes (legacy 8-bit files, stray bytes) and cut text without splitting a character.
namespace kestrova {

bool IsValidUtf8(std::string_view text);

// Decodes Windows-1252 (a superset of ISO-8859-1 for printable text) into UTF-8.
std::string Cp1252ToUtf8(std::string_view text);

// The reverse for the characters Windows-1252 adds to ISO-8859-1: valid UTF-8 text with each
// of them (the euro sign, curly quotes, dashes, ...) written as the ISO-8859-1 control
// character of the same byte, as an ISO-8859-1 reading gives them.
std::string Cp1252CharactersAsLatin1(std::string_view text);

// Returns the text unchanged when it is valid UTF-8, otherwise decoded as Windows-1252.
std::string ToValidUtf8(std::string_view text);

// Keeps every valid UTF-8 sequence and decodes each byte that is not part of one as
// Windows-1252: a UTF-8 document with a few stray Latin-1 bytes keeps all of its text.
std::string RepairStrayBytes(std::string_view text);

// Appends the code point as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// True when the text is valid UTF-8 made only of characters that XML 1.0 allows.
bool IsCleanXmlText(std::string_view text);

// Valid UTF-8 holding only characters that XML 1.0 allows, so that a saved file always loads.
std::string SanitizeXmlText(std::string_view text);

// Number of characters (code points) of valid UTF-8 text.
std::size_t Utf8Length(std::string_view text);

// The first maxChars characters of the text.
std::string Utf8Prefix(std::string_view text, std::size_t maxChars);

// The length of the longest start of the text of at most maxBytes bytes that does not end
// inside a character.
std::size_t Utf8FittingBytes(std::string_view text, std::size_t maxBytes);

// At most maxBytes bytes of the text, ending on a character boundary.
std::string Utf8TruncateBytes(std::string_view text, std::size_t maxBytes);

}  // namespace kestrova
