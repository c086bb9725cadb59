/*
 * Builds a standalone HTML reading page for one feed article. The page carries a content security
 * policy, a stylesheet coloured from ArticlePageDetails, a header with the channel picture, the
 * title and a meta line, then the sanitized description and a footer link. AddEnclosurePlayers
 * runs before SanitizeFeedHtml, both in the page builder and in HoldsRemoteContent, so the
 * inserted players pass through the same sanitizing as the feed's own markup. HoldsRemoteContent
 * looks for network addresses in that same sanitized output. Styled fills the colour placeholders
 * of kStyle for each page.
 */
#include "core/app/readable_article_page.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/lang/load_text.h"
#include "core/model/feed_html_sanitizer.h"
#include "core/model/html_text.h"

namespace kestrova {
namespace {

std::string Lower(std::string text) {
    // Only ASCII A to Z are lowered, and all other bytes, UTF-8 ones included, pass unchanged;
    // taking unsigned char keeps bytes above 127 from turning negative.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    return text;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "audio", "video" or "" for an enclosure, by its type or else its file name.
std::string MediaKind(const std::string& url, const std::string& type) {
    // The type's prefix is compared without regard to case, so "Audio/MPEG" gives "audio".
    const std::string lowerType = Lower(type);
    if (lowerType.rfind("audio/", 0) == 0) {
        return "audio";
    }
    if (lowerType.rfind("video/", 0) == 0) {
        return "video";
    }
    // A declared type that is neither audio nor video decides on its own: "application/pdf" on
    // "x.mp3" gives "", and the file name is never looked at.
    if (!lowerType.empty()) {
        return {};
    }
    std::string path = Lower(url.substr(0, url.find_first_of("?#")));
    static constexpr std::array<std::string_view, 6> kAudio = {".mp3", ".ogg",  ".oga",
                                                               ".m4a", ".opus", ".wav"};
    static constexpr std::array<std::string_view, 4> kVideo = {".mp4", ".webm", ".ogv", ".m4v"};
    for (const std::string_view end : kAudio) {
        if (EndsWith(path, end)) {
            return "audio";
        }
    }
    for (const std::string_view end : kVideo) {
        if (EndsWith(path, end)) {
            return "video";
        }
    }
    return {};
}

constexpr const char* kStyle = R"(
:root { color-scheme: light dark; }
html { background: %BACKGROUND%; }
body { margin: 0; padding: 1.5em 1.2em 3em; color: %TEXT%; background: %BACKGROUND%;
       font-family: sans-serif; font-size: 1.05rem; line-height: 1.6;
       overflow-wrap: break-word; }
main { max-width: 45em; margin: 0 auto; }
a { color: %LINK%; }
header { margin-bottom: 1.4em; border-bottom: 1px solid %MUTED%; padding-bottom: .8em; }
header h1 { font-size: 1.6em; line-height: 1.25; margin: 0 0 .35em; }
header h1 a { text-decoration: none; }
header .channel { float: right; max-height: 3em; max-width: 8em; margin: 0 0 .5em 1em; }
.meta { color: %MUTED%; font-size: .92em; margin: 0; }
img, video, iframe, embed, object, svg, canvas { max-width: 100%; height: auto; }
audio { width: 100%; }
table { display: block; max-width: 100%; overflow-x: auto; border-collapse: collapse; }
td, th { border: 1px solid %MUTED%; padding: .25em .5em; vertical-align: top; }
pre { white-space: pre; overflow-x: auto; overflow-wrap: normal; font-family: monospace;
      font-size: .9em; line-height: 1.45; padding: .6em .8em; border: 1px solid %MUTED%;
      border-radius: 3px; tab-size: 4; }
code, kbd, samp, tt { font-family: monospace; }
main > article { contain: content; }
a.frame { display: block; margin: 1em 0; padding: 1em; border: 1px dashed %MUTED%; }
blockquote { margin: 1em 0; padding-left: 1em; border-left: 3px solid %MUTED%; }
p.enclosure { margin: 1.2em 0 .3em; }
footer { margin-top: 2em; color: %MUTED%; font-size: .9em; overflow-wrap: anywhere; }
)";

std::string Styled(std::string style, const ArticlePageDetails& details) {
    const std::pair<std::string_view, const std::string*> colours[] = {
        {"%TEXT%", &details.TextColor},
        {"%BACKGROUND%", &details.BackgroundColor},
        {"%LINK%", &details.LinkColor},
        {"%MUTED%", &details.MutedColor},
    };
    // Every occurrence of each placeholder is replaced, and the stylesheet uses %MUTED% several
    // times.
    for (const auto& [name, value] : colours) {
        for (std::size_t at = style.find(name); at != std::string::npos;
             at = style.find(name, at + value->size())) {
            style.replace(at, name.size(), EscapeHtml(*value));
        }
    }
    return style;
}

}  // namespace

std::string AddEnclosurePlayers(const std::string& description) {
    static constexpr std::string_view kMark = "<p class=\"enclosure\">";
    std::string out;
    // Everything before `copied` is already in `out`, so the text between enclosure paragraphs is
    // appended exactly once, in order.
    std::size_t copied = 0;
    for (std::size_t at = description.find(kMark); at != std::string::npos;
         at = description.find(kMark, at + kMark.size())) {
        const std::size_t end = description.find("</p>", at);
        // A paragraph with no closing tag ends the scan, and the rest of the description is still
        // appended unchanged after the loop.
        if (end == std::string::npos) {
            break;
        }
        const std::string paragraph = description.substr(at, end - at);
        const std::size_t hrefStart = paragraph.find("href=\"");
        // A paragraph without an address is skipped; it still reaches `out` because `copied` does
        // not move.
        if (hrefStart == std::string::npos) {
            continue;
        }
        const std::size_t urlStart = hrefStart + 6;
        // Without a closing quote, urlEnd is npos and the address runs to the paragraph's end.
        const std::size_t urlEnd = paragraph.find('"', urlStart);
        const std::string url = paragraph.substr(urlStart, urlEnd - urlStart);
        // The details follow the link as " (type, size)".
        std::string type;
        // From `x</a> (audio/mpeg, 3 MB)` the type is "audio/mpeg"; from `x</a> (3 MB)` it is "3
        // MB", which has no slash and is cleared, so the file name decides.
        const std::size_t open = paragraph.find("</a> (");
        if (open != std::string::npos) {
            const std::size_t typeStart = open + 6;
            type =
                paragraph.substr(typeStart, paragraph.find_first_of(",)", typeStart) - typeStart);
            if (type.find('/') == std::string::npos) {
                type.clear();  // only a size
            }
        }
        const std::string kind = MediaKind(url, type);
        if (kind.empty()) {
            continue;
        }
        // The player goes after the four characters of "</p>", outside the enclosure paragraph.
        const std::size_t after = end + 4;
        out.append(description, copied, after - copied);
        // preload="none" keeps the player from fetching anything until it is started.
        out += "<" + kind + " controls preload=\"none\" src=\"" + url + "\"></" + kind + ">";
        copied = after;
    }
    out.append(description, copied, std::string::npos);
    return out;
}

bool HoldsRemoteContent(const CRSSFeed& article) {
    if (const std::string image = SafeImageAddress(article.Image);
        !image.empty() && image.rfind("data:", 0) != 0) {
        return true;
    }
    // The check runs the same steps as the page, so the players added for enclosures are counted
    // too.
    const std::string content = SanitizeFeedHtml(AddEnclosurePlayers(article.Description), {});
    for (const std::string_view remote :
         {" src=\"http", " poster=\"http", " src=\"HTTP", " poster=\"HTTP"}) {
        if (content.find(remote) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string BuildReadableArticlePage(const CRSSFeed& article, const ArticlePageDetails& details) {
    const bool blocked = details.BlockRemoteImages;
    // Nothing of the page may load, run or submit on its own; the feed's markup is rebuilt
    // anyway (SanitizeFeedHtml), the policy is the engine's own word on top of that.
    const std::string remote = blocked ? "'none'" : "http: https:";
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "script-src 'none'; object-src 'none'; style-src 'unsafe-inline'; img-src data:" +
        std::string(blocked ? "" : " http: https:") + "; media-src " + remote + "; frame-src " +
        remote +
        "; form-action 'none'; base-uri 'none'\">"
        "<meta name=\"viewport\" content=\"width=device-width\">"
        "<style>" +
        Styled(kStyle, details) + "</style></head><body><main><header>";
    const std::string image = SafeImageAddress(article.Image);
    // The channel picture is left out while blocking, in line with the policy's img-src.
    if (!image.empty() && !blocked) {
        // An empty alternative text: a picture that fails to load leaves no broken icon.
        page += "<img class=\"channel\" alt=\"\" src=\"" + EscapeHtml(image) + "\">";
    }
    FeedHtmlOptions inlineOnly;
    inlineOnly.InlineOnly = true;
    // Only web and mail links: a feed's file: or chrome: address is shown, not followed.
    const std::string link = SafeLinkAddress(article.Link);
    // With no title, the escaped link takes its place; when both are empty, no heading is written.
    const std::string title = article.Title.empty() ? EscapeHtml(article.Link)
                                                    : SanitizeFeedHtml(article.Title, inlineOnly);
    if (!title.empty()) {
        page += "<h1 dir=\"auto\">";
        if (!link.empty()) {
            page += "<a href=\"" + EscapeHtml(link) + "\">" + title + "</a>";
        } else {
            page += title;
        }
        page += "</h1>";
    }
    std::string meta;
    // Empty parts are skipped and a separator goes only between parts: a feed name with no date
    // and no author gives the name alone.
    const auto addMeta = [&meta](const std::string& part) {
        if (!part.empty()) {
            meta += (meta.empty() ? "" : " \xC2\xB7 ") + part;
        }
    };
    addMeta(EscapeHtml(details.FeedName));
    addMeta(EscapeHtml(details.DateText));
    // The author is feed markup, so it is sanitized to inline elements, while the prefix word from
    // LoadText is escaped.
    if (!article.Autor.empty()) {
        addMeta(EscapeHtml(LoadText(18003, "von")) + " " +
                SanitizeFeedHtml(article.Autor, inlineOnly));
    }
    if (!meta.empty()) {
        page += "<p class=\"meta\" dir=\"auto\">" + meta + "</p>";
    }
    FeedHtmlOptions content;
    // The description alone obeys the block setting here; the title and the author go through the
    // inline-only options.
    content.BlockRemoteContent = blocked;
    content.FramePlaceholder = LoadText(18100, "Eingebetteten Inhalt laden");
    page += "</header><article dir=\"auto\">" +
            SanitizeFeedHtml(AddEnclosurePlayers(article.Description), content) + "</article>";
    // The footer appears whenever the feed gave a link, and an address SafeLinkAddress rejects is
    // shown as escaped text, not as a link.
    if (!article.Link.empty()) {
        page += "<footer>" + EscapeHtml(LoadText(18004, "Artikel-Link:")) + " ";
        if (!link.empty()) {
            page += "<a href=\"" + EscapeHtml(link) + "\">" + EscapeHtml(article.Link) + "</a>";
        } else {
            page += EscapeHtml(article.Link);
        }
        page += "</footer>";
    }
    page += "</main></body></html>";
    return page;
}

}  // namespace kestrova
