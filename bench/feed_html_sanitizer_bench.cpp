// Time to rebuild article markup of several megabytes, ordinary and hostile: the time per
// megabyte stays the same whatever the shape of the markup and however large it is.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "core/model/feed_html_sanitizer.h"

using namespace kestrova;

namespace {

// Appends whole pieces until the text reaches at least the requested size, so it can exceed it by
// less than one piece; the reserve covers that overshoot.
std::string Repeat(const std::string& piece, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes) {
        text += piece;
    }
    return text;
}

}  // namespace

int main() {
    // Each piece is repeated to fill the input. Most are left open, such as unclosed tags, a
    // comment, or an attribute list, so the whole input is one long run of that construct.
    const std::pair<const char*, std::string> shapes[] = {
        {"ordinary paragraphs",
         "<p>Some <b>text</b> with <a href=\"http://example.org/a?b=1&amp;c=2\">a link</a> and "
         "<img src=\"http://example.org/i.png\" alt=\"x\"></p>"},
        {"deep nesting", "<div><span><b>"},
        {"unclosed end tags", "</div></span></b></p>"},
        {"many attributes", "<p a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8 i=9 j=10 k=11 l=12 "},
        {"unterminated comments", "<!-- x "},
        {"script openers", "<script>x"},
        {"end tag lookalikes in raw text", "</scrip"},
        {"svg nesting", "<svg><svg><g>"},
        {"plain text with brackets", "a < b > c & d "},
    };
    for (const auto& [name, piece] : shapes) {
        for (const std::size_t megabytes : {1, 4, 16}) {
            // Shifting by 20 turns 1, 4 and 16 into that many mebibytes.
            std::string html = Repeat(piece, megabytes << 20);
            // These two shapes get a leading "<script>" so that their repeated pieces fall inside
            // script text.
            if (std::string(name) == "script openers" ||
                std::string(name) == "end tag lookalikes in raw text") {
                html = "<script>" + html;
            }
            const auto start = std::chrono::steady_clock::now();
            // Only the sanitizer call is timed; building the input stays outside the measured
            // span.
            const std::string clean = SanitizeFeedHtml(html, {});
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Milliseconds per megabyte divide by the size, so equal figures across 1, 4 and 16
            // mean the time grows linearly.
            std::printf("%-32s %3zu MB: %7.1f ms, %6.1f ms per MB, %zu bytes out\n", name,
                        megabytes, seconds * 1000, seconds * 1000 / megabytes, clean.size());
        }
    }
    return 0;
}
