#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text encodings shared by every file the program writes.
namespace kestrova {

// False exactly for "false" in any letter case; everything else, the empty text included, is true.
bool ParseBool(std::string_view text);

// "true" for true, "false" for false.
const char* BoolText(bool value);

// Replaces each of / \ * ? " > : < | by an underscore; the length never changes.
std::string MakeFileNameSafe(std::string_view name);

// The classic decimal conversion: leading white space skipped, an optional sign, digits up to
// the first other character, 0 when there are none. Saturates instead of overflowing.
std::int64_t ParseDecimal(std::string_view text);

// ParseDecimal clamped to the signed 32-bit range.
std::int32_t ParseInt32(std::string_view text);

// ParseDecimal reduced to its low 32 bits, so "-1" and "4294967295" both read as 0xFFFFFFFF.
std::uint32_t ParseUInt32(std::string_view text);

// Removes leading and trailing characters found in `characters`.
std::string_view Trim(std::string_view text, std::string_view characters = " \t\r\n\f\v");

// ASCII lower-casing; other bytes, those of multibyte characters included, stay as they are.
std::string AsciiLower(std::string_view text);

}  // namespace kestrova
