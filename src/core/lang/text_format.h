#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace kestrova {

using TextArgument = std::variant<long long, std::string>;

// Fills the %d and %s placeholders of a text in order ("%%" is a percent sign). Texts come
// from language files, which are outside input: a text whose placeholders do not match the
// arguments in number and kind is never used; the built-in `fallback` is filled instead.
std::string FormatText(std::string_view pattern, std::string_view fallback,
                       std::initializer_list<TextArgument> arguments);

// LoadText(id, fallback), filled with FormatText.
std::string FormatLoadedText(long id, std::string_view fallback,
                             std::initializer_list<TextArgument> arguments);

// A text identifier and its built-in German text.
struct TextId {
    long Id = 0;
    std::string_view Fallback;
};

// The text that counts `count` things: `one` when the count is 1, `many` otherwise ("1 neue
// Nachricht", "0 neue Nachrichten", "2 neue Nachrichten"; English counts the same way), filled
// like FormatLoadedText. A language file that translates only `many` has it used for 1 as well:
// a wrong number reads better than a sentence in two languages.
std::string FormatCountedText(long long count, TextId one, TextId many,
                              std::initializer_list<TextArgument> arguments);

// `value` with one decimal, its separator that of the interface language ("84.6" in English,
// "84,6" in German), whatever the locale of the process.
std::string FormatDecimal(double value);

}  // namespace kestrova
