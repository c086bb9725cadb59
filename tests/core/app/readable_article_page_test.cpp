/*
 * Tests the stand-alone HTML page built to read one feed article, and two helpers around it.
 * BuildReadableArticlePage takes a CRSSFeed entry and ArticlePageDetails (feed name, date text,
 * colours, image blocking) and returns a full page. The page must escape plain-text fields, keep
 * the description as markup, and set its own style sheet and content security policy; feed markup
 * must not add styles, scripts, forms, frames or navigation. HoldsRemoteContent tells whether
 * showing an article would load anything from the network. AddEnclosurePlayers inserts an audio or
 * video element after enclosure paragraphs of a playable type.
 */
#include "core/app/readable_article_page.h"

#include <gtest/gtest.h>

#include <string>

#include "core/lang/load_text.h"

namespace kestrova {
namespace {

// Every field is filled: the link holds a query with '&' and the description holds markup, so the
// tests can see which fields are escaped and which are kept as HTML.
CRSSFeed FullArticle() {
    CRSSFeed article;
    article.Image = "http://example.test/logo.png";
    article.Title = "Neue Version erschienen";
    article.Autor = "Erika Mustermann";
    article.Description = "Die <b>neue</b> Version";
    article.Link = "http://example.test/news/1?a=1&b=2";
    article.Date = "2024-05-01 12:00";
    return article;
}

ArticlePageDetails Details() {
    ArticlePageDetails details;
    // '&' and angle brackets show whether the feed name is escaped.
    details.FeedName = "Technik & <Welt>";
    details.DateText = "1. Mai 2024, 12:00";
    return details;
}

bool Contains(const std::string& page, const std::string& part) {
    return page.find(part) != std::string::npos;
}

TEST(ReadableArticlePage, TheHeaderCarriesLinkedTitleFeedDateAndAuthor) {
    // Clears any language an earlier test set, so the words the page adds itself, such as the
    // author prefix, are predictable.
    SetCurrentLanguage(nullptr);
    const std::string page = BuildReadableArticlePage(FullArticle(), Details());
    // Inside the href attribute the link's '&' becomes "&amp;", and the title is linked to the
    // article.
    EXPECT_TRUE(Contains(page,
                         "<h1 dir=\"auto\"><a href=\"http://example.test/news/1?a=1&amp;b=2\">"
                         "Neue Version erschienen</a></h1>"));
    // Feed name, date and author are joined by the same separator bytes, and the feed name is
    // escaped.
    EXPECT_TRUE(
        Contains(page,
                 "<p class=\"meta\" dir=\"auto\">Technik &amp; &lt;Welt&gt; \xC2\xB7 1. Mai 2024, "
                 "12:00 \xC2\xB7 von Erika Mustermann</p>"));
    // The description goes in as markup, so its <b> survives.
    EXPECT_TRUE(Contains(page, "<article dir=\"auto\">Die <b>neue</b> Version</article>"));
    EXPECT_FALSE(Contains(page, "..."));
    EXPECT_FALSE(Contains(page, "\xE2\x80\xA6"));
    // Readable column, fitted pictures and tables, no scripts.
    EXPECT_TRUE(Contains(page, "max-width: 45em"));
    EXPECT_TRUE(Contains(page, "font-family: sans-serif"));
    EXPECT_TRUE(Contains(page, "img, video, iframe, embed, object, svg, canvas { max-width: 100%"));
    EXPECT_TRUE(Contains(page, "table { display: block; max-width: 100%; overflow-x: auto"));
    EXPECT_TRUE(Contains(page, "script-src 'none'"));
    // The channel picture is small and leaves nothing behind when it fails.
    EXPECT_TRUE(
        Contains(page, "<img class=\"channel\" alt=\"\" src=\"http://example.test/logo.png\">"));
}

// Without blocking, the policy allows remote images and media. With BlockRemoteImages it allows
// only data: images and no media or frames, and the channel picture is left out of the page
// entirely.
TEST(ReadableArticlePage, BlockedRemoteImagesAreForbiddenByThePagesPolicy) {
    ArticlePageDetails details = Details();
    const std::string open = BuildReadableArticlePage(FullArticle(), details);
    EXPECT_TRUE(Contains(open, "img-src data: http: https:;"));
    EXPECT_TRUE(Contains(open, "media-src http: https:;"));
    details.BlockRemoteImages = true;
    const std::string page = BuildReadableArticlePage(FullArticle(), details);
    EXPECT_TRUE(Contains(page, "img-src data:;"));
    EXPECT_TRUE(Contains(page, "media-src 'none'; frame-src 'none';"));
    EXPECT_FALSE(Contains(page, "logo.png"));
}

TEST(ReadableArticlePage, ThePageTakesTheThemesColours) {
    ArticlePageDetails details = Details();
    details.TextColor = "#f2f2f2";
    details.BackgroundColor = "#1e1e20";
    const std::string page = BuildReadableArticlePage(FullArticle(), details);
    // The colours are inserted verbatim into the page's text and background rule.
    EXPECT_TRUE(Contains(page, "color: #f2f2f2; background: #1e1e20;"));
}

TEST(ReadableArticlePage, AnArticleWithoutTitleIsHeadedByItsLink) {
    CRSSFeed article = FullArticle();
    article.Title.clear();
    article.Autor.clear();
    // With title, author and all details empty, the link text heads the page, and no meta line is
    // written at all.
    const std::string page = BuildReadableArticlePage(article, {});
    EXPECT_TRUE(Contains(page,
                         "<h1 dir=\"auto\"><a href=\"http://example.test/news/1?a=1&amp;b=2\">"
                         "http://example.test/news/1?a=1&amp;b=2</a></h1>"));
    EXPECT_FALSE(Contains(page, "class=\"meta\""));
}

// Whatever the feed writes, the page keeps one style sheet (ours), one policy, no way to
// submit or move on by itself, and links only to the web.
TEST(ReadableArticlePage, FeedFieldsCannotTakeOverThePage) {
    CRSSFeed article = FullArticle();
    // Markup in the title is removed; only its text "T" remains.
    article.Title = "<style>*{color:white}</style>T<meta http-equiv=refresh content=0>";
    article.Autor = "<img src=x onerror=alert(1)>Anna";
    article.Description =
        "<style>h1{display:none}</style><meta http-equiv=\"refresh\" content=\"1;url=http://"
        "x.test/\"><base href=\"http://x.test/\"><form action=\"http://x.test/p\"><input "
        "type=submit></form><iframe src=\"http://x.test/f\"></iframe></article><footer>x";
    // A link with a file scheme that tries to close the attribute: it must not become an href, and
    // its text must appear escaped.
    article.Link = "file:///etc/passwd\"><script>x</script>";
    article.Image = "javascript:alert(1)";
    ArticlePageDetails details = Details();
    details.BlockRemoteImages = true;
    const std::string page = BuildReadableArticlePage(article, details);
    // Counts occurrences of a part, searching again one character past each match.
    const auto count = [&page](const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = page.find(part); at != std::string::npos;
             at = page.find(part, at + 1)) {
            ++n;
        }
        return n;
    };
    // Each of these may appear exactly once, whatever the description carries.
    EXPECT_EQ(count("<style"), 1u);
    EXPECT_EQ(count("<meta http-equiv"), 1u);  // the policy
    EXPECT_EQ(count("</article>"), 1u);
    EXPECT_EQ(count("<footer>"), 1u);
    for (const char* gone : {"<base", "<form", "<input", "<iframe", "<script", "onerror",
                             "href=\"file:", "javascript", "color:white"}) {
        EXPECT_FALSE(Contains(page, gone)) << gone;
    }
    EXPECT_TRUE(Contains(page, "<h1 dir=\"auto\">T</h1>"));
    EXPECT_TRUE(Contains(page, "file:///etc/passwd&quot;&gt;&lt;script&gt;"));
    EXPECT_TRUE(Contains(page, "form-action 'none'; base-uri 'none'"));
    // CSS containment keeps the article's layout and painting inside its own element.
    EXPECT_TRUE(Contains(page, "main > article { contain: content; }"));
}

// Links alone and data: images load nothing. A remote src, a video poster, an enclosure paragraph
// or a channel image each do.
TEST(ReadableArticlePage, KnowsWhetherAnArticleLoadsFromTheNetwork) {
    const std::pair<const char*, bool> cases[] = {
        {"<p>Text only</p>", false},
        {"<img src=\"data:image/png;base64,AA\">", false},
        {"<a href=\"http://x.test/\">a link is no load</a>", false},
        {"<img src=\"https://x.test/a.png\">", true},
        {"<iframe src=\"http://x.test/v\"></iframe>", true},
        {"<video poster=\"http://x.test/p.jpg\"></video>", true},
        {"<p class=\"enclosure\"><a href=\"http://x.test/a.mp3\">a</a> (audio/mpeg)</p>", true},
    };
    for (const auto& [description, remote] : cases) {
        CRSSFeed article;
        article.Description = description;
        EXPECT_EQ(HoldsRemoteContent(article), remote) << description;
    }
    CRSSFeed pictured;
    pictured.Image = "http://x.test/logo.png";
    EXPECT_TRUE(HoldsRemoteContent(pictured));
}

// The player is chosen by the type in parentheses or, when no type is given, by the file
// extension, ignoring case and the query. A stated non-media type wins over a media extension.
// preload="none" keeps the browser from fetching the file before it is played.
TEST(EnclosurePlayers, AudioAndVideoGetAPlayerOtherFilesOnlyTheirLink) {
    struct Case {
        const char* What;
        std::string Description;
        std::string Player;  // empty: none
    };
    const Case cases[] = {
        {"audio by type",
         "<p class=\"enclosure\"><a href=\"http://x.test/e1.bin\">e1.bin</a> (audio/mpeg, 12 "
         "MB)</p>",
         "<audio controls preload=\"none\" src=\"http://x.test/e1.bin\"></audio>"},
        {"video by type",
         "<p class=\"enclosure\"><a href=\"http://x.test/v\">v</a> (video/mp4)</p>",
         "<video controls preload=\"none\" src=\"http://x.test/v\"></video>"},
        {"audio by file name when the type is missing",
         "<p class=\"enclosure\"><a href=\"http://x.test/show.MP3?x=1\">show.MP3</a> (3 MB)</p>",
         "<audio controls preload=\"none\" src=\"http://x.test/show.MP3?x=1\"></audio>"},
        {"a document keeps only its link",
         "<p class=\"enclosure\"><a href=\"http://x.test/a.pdf\">a.pdf</a> (application/pdf)</p>",
         ""},
        {"a mp3 named file of another type",
         "<p class=\"enclosure\"><a href=\"http://x.test/a.mp3\">a.mp3</a> (text/html)</p>", ""},
    };
    for (const Case& c : cases) {
        // Text before and after shows the player goes right after the enclosure paragraph and
        // nothing else changes.
        const std::string text = "<p>Intro</p>" + c.Description + "<p>Outro</p>";
        const std::string expected = "<p>Intro</p>" + c.Description + c.Player + "<p>Outro</p>";
        EXPECT_EQ(AddEnclosurePlayers(text), expected) << c.What;
    }
}

}  // namespace
}  // namespace kestrova
