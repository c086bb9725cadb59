/*
 * Fills %d and %s placeholders with typed arguments, trying a loaded text first and its built-in
 * German text second. FormatLoadedText and FormatCountedText get the first text through LoadText
 * and pass the built-in text as the second chance. Fill rejects any pattern whose placeholders
 * disagree with the arguments, so a translation with a wrong count or kind of placeholder gives
 * way to the built-in text.
 */
#include "core/lang/text_format.h"

#include <optional>
#include <vector>

#include "core/lang/load_text.h"

namespace kestrova {
namespace {

// Gives nothing for a lone trailing '%', an unknown conversion, a kind mismatch, or too few or too
// many arguments; "%d von %d" with the single argument {3} fails at the second %d.
std::optional<std::string> Fill(std::string_view pattern,
                                const std::vector<TextArgument>& arguments) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        if (++i >= pattern.size()) {
            return std::nullopt;
        }
        const char conversion = pattern[i];
        if (conversion == '%') {
            out += '%';
            continue;
        }
        if (next >= arguments.size()) {
            return std::nullopt;
        }
        const TextArgument& argument = arguments[next++];
        if (conversion == 'd' && std::holds_alternative<long long>(argument)) {
            out += std::to_string(std::get<long long>(argument));
        } else if (conversion == 's' && std::holds_alternative<std::string>(argument)) {
            out += std::get<std::string>(argument);
        } else {
            return std::nullopt;
        }
    }
    if (next != arguments.size()) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::string FormatText(std::string_view pattern, std::string_view fallback,
                       std::initializer_list<TextArgument> arguments) {
    const std::vector<TextArgument> list(arguments);
    if (std::optional<std::string> text = Fill(pattern, list)) {
        return *text;
    }
    // When the fallback does not fit the arguments either, it is returned raw with its
    // placeholders unfilled.
    return Fill(fallback, list).value_or(std::string(fallback));
}

std::string FormatLoadedText(long id, std::string_view fallback,
                             std::initializer_list<TextArgument> arguments) {
    return FormatText(LoadText(id, fallback), fallback, arguments);
}

std::string FormatCountedText(long long count, TextId one, TextId many,
                              std::initializer_list<TextArgument> arguments) {
    if (count == 1) {
        const auto language = CurrentLanguage();
        // True only when a language is loaded that lacks `one` but has `many`. With no language,
        // or with both or neither translated, the count 1 takes `one`.
        const bool onlyMany = language &&
                              !language->Lookup(LanguageFile::kTextSection, one.Id).has_value() &&
                              language->Lookup(LanguageFile::kTextSection, many.Id).has_value();
        if (!onlyMany) {
            return FormatLoadedText(one.Id, one.Fallback, arguments);
        }
    }
    return FormatLoadedText(many.Id, many.Fallback, arguments);
}

std::string FormatDecimal(double value) {
    // The language file names its separator; the built-in German texts use a comma.
    const std::string separator = LoadText(16101, ",");
    const char mark = separator == "." ? '.' : ',';
    const bool negative = value < 0;
    // Rounds the magnitude to tenths, half up: 84.64 gives 846.4 + 0.5 = 846.9, cut to 846,
    // printed as "84" and "6".
    const auto tenths = static_cast<long long>((negative ? -value : value) * 10 + 0.5);
    return (negative ? "-" : "") + std::to_string(tenths / 10) + mark + std::to_string(tenths % 10);
}

}  // namespace kestrova
