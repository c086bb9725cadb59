/*
 * Checks SanitizeFeedHtml and the address filters it relies on. Fixed cases give feed HTML and
 * substrings the output must or must not contain, under chosen FeedHtmlOptions. Further tests
 * cover title-only inline output and very deep nesting. A randomized test checks that any mix of
 * hostile pieces yields only allow-listed tags and attributes and that sanitising the output again
 * changes nothing.
 */
#include "core/model/feed_html_sanitizer.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kestrova {
namespace {

// Html is the input and Blocked sets BlockRemoteContent. Each Kept string must appear in the
// output and each Gone string must not.
struct Case {
    const char* Name;
    std::string Html;
    bool Blocked;
    std::vector<std::string> Kept;
    std::vector<std::string> Gone;
};

// Counts non-overlapping occurrences by resuming the search after each match; "aaaa" with "aa"
// gives 2.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

TEST(FeedHtmlSanitizer, FeedMarkupCannotActNavigateOrRestyleThePage) {
    // The cases require that scripts, styles, meta, base, link, forms, object, embed, svg, math
    // and comments disappear while their plain text may stay. Event attributes are stripped. Link
    // addresses with local, script or data schemes are dropped, even when hidden by entities or
    // whitespace. target is replaced by rel="noreferrer". Quotes inside values are escaped and
    // unfinished tags are discarded.
    const Case cases[] = {
        {"meta refresh",
         "<meta http-equiv=\"refresh\" content=\"1;url=http://x.test/\">Text",
         false,
         {"Text"},
         {"<meta", "refresh"}},
        {"base and link",
         "<base href=\"http://x.test/\"><link rel=stylesheet href=\"http://x.test/a.css\">"
         "<link rel=prefetch href=\"http://x.test/b\">Body",
         false,
         {"Body"},
         {"<base", "<link", "x.test"}},
        {"style element",
         "<style>*{color:white!important}</style>Hi",
         false,
         {"Hi"},
         {"<style", "color:white"}},
        {"style with import",
         "<STYLE>@import url(http://x.test/a.css);</STYLE>Hi",
         false,
         {"Hi"},
         {"@import", "x.test"}},
        {"script",
         "a<script>document.title='x'</script>b<SCRIPT src=//x.test/s.js></SCRIPT>c",
         false,
         {"abc"},
         {"script", "document", "x.test"}},
        {"event handlers",
         "<img src=\"http://x.test/a.png\" onerror=\"alert(1)\" ONLOAD=x>",
         false,
         {"<img src=\"http://x.test/a.png\">"},
         {"onerror", "onload", "alert"}},
        {"form stays as text",
         "<form action=\"http://x.test/post\" method=post>Name <input name=a value=b>"
         "<textarea>note</textarea><button type=submit>Send</button></form>",
         false,
         {"Name", "note", "Send"},
         {"<form", "action", "<input", "<button", "<textarea", "x.test"}},
        {"object and embed",
         "<object data=\"http://x.test/f.swf\"><param name=movie value=f></object>"
         "<embed src=\"http://x.test/f.swf\">after",
         false,
         {"after"},
         {"<object", "<embed", "<param", "x.test"}},
        {"javascript link",
         "<a href=\"javascript:alert(1)\">x</a>",
         false,
         {"<a>x</a>"},
         {"javascript"}},
        {"hidden javascript link",
         "<a href=\" jav&#x09;asc&#10;ript&colon;alert(1)\">x</a>",
         false,
         {"<a>x</a>"},
         {"href"}},
        {"local links",
         "<a href=\"file:///etc/passwd\">f</a><a href=\"chrome://settings\">c</a>",
         false,
         {"<a>f</a>", "<a>c</a>"},
         {"file:", "chrome:"}},
        {"data page link",
         "<a href=\"data:text/html,<script>x</script>\">d</a>",
         false,
         {"<a>d</a>"},
         {"data:"}},
        {"web link",
         "<a href=\"https://x.test/a?b=1&amp;c=2\" target=_blank>w</a>",
         false,
         {"<a href=\"https://x.test/a?b=1&amp;c=2\" rel=\"noreferrer\">w</a>"},
         {"target"}},
        {"data picture",
         "<img src=\"data:image/png;base64,AAAA\" alt=\"dot\">",
         false,
         {"<img src=\"data:image/png;base64,AAAA\" alt=\"dot\">"},
         {}},
        {"quote in an attribute",
         "<img alt='a\" onerror=\"b'>",
         false,
         {"alt=\"a&quot; onerror=&quot;b\""},
         {" onerror=\""}},
        {"unfinished tag",
         "before<img src=x onerror=alert(1) ",
         false,
         {"before"},
         {"<img", "onerror"}},
        {"frame when blocked",
         "<iframe src=\"http://x.test/v\" width=500>inner</iframe>",
         true,
         {"<a class=\"frame\"", "href=\"http://x.test/v\""},
         {"<iframe", "inner"}},
        {"frame when allowed",
         "<iframe src=\"http://x.test/v\" onload=x></iframe>",
         false,
         {"<iframe src=\"http://x.test/v\" sandbox=\"allow-scripts allow-same-origin\">"},
         {"onload"}},
        {"local frame",
         "<iframe src=\"file:///etc/passwd\"></iframe>x",
         false,
         {"x"},
         {"iframe", "file:"}},
        {"media waits for the user",
         "<audio autoplay preload=auto src=\"http://x.test/a.mp3\"></audio>"
         "<video preload=auto autoplay><source src=\"http://x.test/v.mp4\"></video>",
         false,
         {"<audio src=\"http://x.test/a.mp3\" controls preload=\"none\">",
          "<video controls preload=\"none\">"},
         {"autoplay", "preload=\"auto\""}},
        {"svg and math",
         "<svg><script>x</script><a href=\"javascript:y\">t</a></svg>"
         "<math><mi>z</mi></math>after",
         false,
         {"after"},
         {"svg", "script", "math", "javascript"}},
        {"comment",
         "<!-- <script>x</script> -->shown<!--unclosed <b>",
         false,
         {"shown"},
         {"script", "<b>"}},
        {"text stays text", "a < b > c &amp; d", false, {"a &lt; b &gt; c &amp; d"}, {}},
        {"stray end tags",
         "x</article></main></body><p>y",
         false,
         {"x<p dir=\"auto\">y</p>"},
         {"</article>", "</main>", "</body>"}},
        {"unclosed elements close",
         "<div style=\"display:none\"><b>x",
         false,
         {"<div style=\"display:none\" dir=\"auto\"><b>x</b></div>"},
         {}},
        {"page parts as divs",
         "<header class=meta>h</header><center>c</center>",
         false,
         {"<div dir=\"auto\">h</div>", "<div dir=\"auto\">c</div>"},
         {"<header", "class"}},
        {"direction from the text",
         "<p>\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7</p><p dir=RTL>b</p><li dir=bad>c</li>",
         false,
         {"<p dir=\"auto\">", "<p dir=\"rtl\">b</p>", "<li dir=\"auto\">c</li>"},
         {"bad"}},
        {"enclosure paragraph keeps its class",
         "<p class=\"enclosure\">e</p><p class=\"meta\">m</p>",
         false,
         {"<p class=\"enclosure\" dir=\"auto\">e</p>", "<p dir=\"auto\">m</p>"},
         {"\"meta\""}},
        {"pre keeps its text",
         "<pre>  int x;\n    y();</pre>",
         false,
         {"<pre dir=\"auto\">  int x;\n    y();</pre>"},
         {}},
    };
    // The cases also require that a blocked frame becomes a placeholder link to its source and an
    // allowed one gets a sandbox. Media loses autoplay and gains controls with preload none. Block
    // elements get dir, "auto" unless a valid direction is given, and class survives only as
    // "enclosure".
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        FeedHtmlOptions options;
        options.BlockRemoteContent = test.Blocked;
        // The placeholder text is fixed so the blocked-frame case has a known link label.
        options.FramePlaceholder = "Load frame";
        // Substring checks leave attribute order and spacing free except where a Kept string
        // spells them out.
        const std::string clean = SanitizeFeedHtml(test.Html, options);
        for (const std::string& kept : test.Kept) {
            EXPECT_NE(clean.find(kept), std::string::npos) << kept << " in " << clean;
        }
        for (const std::string& gone : test.Gone) {
            EXPECT_EQ(clean.find(gone), std::string::npos) << gone << " in " << clean;
        }
    }
}

TEST(FeedHtmlSanitizer, TitlesKeepOnlyInlineMarkup) {
    FeedHtmlOptions options;
    options.InlineOnly = true;
    // Block elements, style contents, links, images and line breaks are removed, leaving bold as
    // the only markup. Their boundaries become single spaces so the words stay apart.
    EXPECT_EQ(SanitizeFeedHtml("<b>Bold</b><style>*{}</style><div>News</div> <a href=\"http://"
                               "x.test\">Link</a><img src=\"http://x.test/i\"><br>end",
                               options),
              "<b>Bold</b> News Link end");
}

// Hostile nesting neither grows the output's structure without bound nor leaves it open.
TEST(FeedHtmlSanitizer, DeepNestingIsBoundedAndClosed) {
    // 20,000 pairs give 40,000 open tags with none closed. The output may keep at most 200 of
    // them, must close every one it keeps, and must still contain the text.
    std::string deep;
    for (int i = 0; i < 20000; ++i) {
        deep += "<div><span>";
    }
    deep += "x";
    const std::string clean = SanitizeFeedHtml(deep, {});
    EXPECT_LE(Count(clean, "<div") + Count(clean, "<span"), 200u);
    EXPECT_EQ(Count(clean, "<div"), Count(clean, "</div>"));
    EXPECT_EQ(Count(clean, "<span"), Count(clean, "</span>"));
    EXPECT_NE(clean.find('x'), std::string::npos);
}

// Random mixtures of hostile pieces: what comes out names only allowed elements and
// attributes, and reads back unchanged (a browser parsing the output sees what we built).
TEST(FeedHtmlSanitizer, RandomHostileMarkupComesOutCleanAndStable) {
    // Fragments of tags, quotes, attribute pieces and raw-text elements. Joined at random they
    // form broken and ambiguous markup.
    const char* pieces[] = {"<script>",
                            "</script>",
                            "<style>",
                            "</style>",
                            "<p>",
                            "</p>",
                            "<div",
                            " ",
                            ">",
                            "\"",
                            "'",
                            "=",
                            "onerror=alert(1)",
                            " href=\"javascript:x\"",
                            " src=http://x.test/i",
                            "<a",
                            "</a>",
                            "<img",
                            "<iframe src=\"http://x.test/f\">",
                            "</iframe>",
                            "<!--",
                            "-->",
                            "<svg>",
                            "</svg>",
                            "<textarea>",
                            "</textarea>",
                            "<form action=x>",
                            "<input",
                            "/>",
                            "<pre>",
                            "text",
                            "&amp;",
                            "&#106;",
                            "<",
                            "</",
                            "<b>",
                            "</b>",
                            "<table><tr><td>",
                            "<meta http-equiv=refresh content=0>",
                            "<base href=x>",
                            "<link rel=stylesheet>",
                            "<xmp>",
                            "</xmp>",
                            "<title>",
                            "dir=rtl",
                            "style=\"position:fixed\"",
                            "\n",
                            "<audio autoplay src=http://x.test/a>",
                            "<p class=enclosure>",
                            "<plaintext>"};
    // Every element name any tag in the output may carry.
    const std::set<std::string> elements = {
        "p",        "div",   "li",      "blockquote", "h1",      "h2",     "h3",      "h4",
        "h5",       "h6",    "td",      "th",         "dd",      "dt",     "caption", "section",
        "article",  "aside", "details", "summary",    "address", "pre",    "figure",  "figcaption",
        "dl",       "ul",    "ol",      "table",      "thead",   "tbody",  "tfoot",   "tr",
        "colgroup", "abbr",  "acronym", "b",          "bdi",     "bdo",    "big",     "cite",
        "code",     "del",   "dfn",     "em",         "i",       "ins",    "kbd",     "mark",
        "q",        "s",     "samp",    "small",      "span",    "strike", "strong",  "sub",
        "sup",      "time",  "tt",      "u",          "var",     "ruby",   "rt",      "rp",
        "a",        "audio", "video",   "picture",    "wbr",     "br",     "hr",      "img",
        "source",   "col",   "iframe"};
    // Every attribute name any tag in the output may carry.
    const std::set<std::string> attributes = {"title",
                                              "lang",
                                              "style",
                                              "id",
                                              "dir",
                                              "class",
                                              "href",
                                              "name",
                                              "src",
                                              "alt",
                                              "width",
                                              "height",
                                              "poster",
                                              "loop",
                                              "muted",
                                              "type",
                                              "allowfullscreen",
                                              "colspan",
                                              "rowspan",
                                              "align",
                                              "valign",
                                              "span",
                                              "start",
                                              "reversed",
                                              "value",
                                              "datetime",
                                              "open",
                                              "rel",
                                              "sandbox",
                                              "controls",
                                              "preload"};
    // Matches only a well-formed tag: lowercase name, then space-separated lowercase attributes,
    // each optionally with a double-quoted value free of quotes and angle brackets. Capture 2 is
    // the name and capture 3 the attribute list.
    const std::regex tag("<(/?)([a-z0-9]+)((?: [a-z]+(?:=\"[^\"<>]*\")?)*)>");
    const std::regex attribute(" ([a-z]+)(?:=\"([^\"]*)\")?");
    // A fixed seed makes every run generate the same 3000 inputs, so a failure can be reproduced.
    std::mt19937 random(20261214);
    for (int round = 0; round < 3000; ++round) {
        std::string html;
        // Each input joins between 1 and 40 pieces.
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            html += pieces[random() % std::size(pieces)];
        }
        const std::string clean = SanitizeFeedHtml(html, {});
        // The output is sanitised a second time; any change would mean the first output parses
        // differently from what was built.
        ASSERT_EQ(SanitizeFeedHtml(clean, {}), clean) << html;
        // Every "<" left is a tag of ours; all else was escaped.
        std::size_t tags = 0;
        for (auto it = std::sregex_iterator(clean.begin(), clean.end(), tag);
             it != std::sregex_iterator(); ++it) {
            ++tags;
            ASSERT_TRUE(elements.count((*it)[2].str())) << (*it)[0] << " from " << html;
            const std::string list = (*it)[3].str();
            for (auto at = std::sregex_iterator(list.begin(), list.end(), attribute);
                 at != std::sregex_iterator(); ++at) {
                ASSERT_TRUE(attributes.count((*at)[1].str())) << (*it)[0] << " from " << html;
                // No attribute value may contain "javascript", whatever its attribute.
                ASSERT_EQ((*at)[2].str().find("javascript"), std::string::npos) << html;
            }
        }
        // Every "<" must start one of the matched tags; one outside a well-formed tag makes the
        // counts differ.
        ASSERT_EQ(Count(clean, "<"), tags) << clean << " from " << html;
    }
}

TEST(FeedHtmlSanitizer, LinkAndPictureAddresses) {
    // Surrounding whitespace is trimmed but inner spaces are kept.
    EXPECT_EQ(SafeLinkAddress(" https://x.test/a b "), "https://x.test/a b");
    EXPECT_EQ(SafeLinkAddress("mailto:a@x.test"), "mailto:a@x.test");
    EXPECT_EQ(SafeLinkAddress("#note1"), "#note1");
    // Local, browser, script, data, source-view and internal schemes are refused, as is a relative
    // path. A newline inside a scheme does not hide it. Refusal returns an empty string.
    for (const char* refused :
         {"file:///etc/passwd", "FILE:/etc", "chrome://gpu", "javascript:x", "java\nscript:x",
          "about:blank", "data:,x", "view-source:http://x.test", "kestrova-page:1", "/relative"}) {
        EXPECT_EQ(SafeLinkAddress(refused), "") << refused;
    }
    // Picture addresses accept data URLs whose type is an image, matching the scheme without
    // regard to case, and refuse other data types.
    EXPECT_EQ(SafeImageAddress("DATA:image/gif;base64,R0"), "DATA:image/gif;base64,R0");
    EXPECT_EQ(SafeImageAddress("data:text/html,x"), "");
}

}  // namespace
}  // namespace kestrova
