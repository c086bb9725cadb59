/*
 * Checks the feed-title markup helpers. HtmlToPlainText drops tags and comments, turns named and
 * numeric references into UTF-8, collapses whitespace and keeps anything that is not valid markup
 * as written.
 */
#include "core/model/html_text.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(HtmlText, PlainTextOfFeedTitles) {
    // Line breaks and paragraphs become a space, while inline tags such as b and sup join their
    // text directly.
    const std::pair<const char*, const char*> cases[] = {
        {"Hello &#8211; world", "Hello \xe2\x80\x93 world"},
        {"Caf&eacute; &amp; bar &#x263A;", "Caf\xc3\xa9 & bar \xe2\x98\xba"},
        {"<b>Bold</b> and 1930ft<sup>2</sup>", "Bold and 1930ft2"},
        {"line<br/>break<p>para</p>", "line break para"},
        {"  spaced \n\t out  ", "spaced out"},
        {"a < b and c > d", "a < b and c > d"},
        {"AT&T &unknown; &#0; &#xZZ;", "AT&T &unknown; &#0; &#xZZ;"},
        {"<!-- hidden -->shown", "shown"},
    };
    for (const auto& [html, text] : cases) {
        EXPECT_EQ(HtmlToPlainText(html), text) << html;
    }
}

TEST(HtmlText, EscapesAndKnowsHtmlNames) {
    EXPECT_EQ(EscapeHtml("a<b & \"c\">'"), "a&lt;b &amp; &quot;c&quot;&gt;&#39;");
    EXPECT_EQ(HtmlEntityCodePoint("nbsp"), U'\u00a0');
    EXPECT_EQ(HtmlEntityCodePoint("apos"), U'\'');
    EXPECT_FALSE(HtmlEntityCodePoint("bogus").has_value());
}

}  // namespace
}  // namespace kestrova
