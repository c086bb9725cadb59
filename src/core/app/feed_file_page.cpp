/*
 * Renders a local feed file as one standalone HTML page: a head with a content security policy and
 * colour styles, a header naming the file and its article count, then one article block per entry.
 * Plain text fields are escaped. Titles and descriptions go through the feed sanitizer.
 */
#include "core/app/feed_file_page.h"

#include "core/lang/text_format.h"
#include "core/model/feed_html_sanitizer.h"
#include "core/model/html_text.h"

namespace kestrova {

std::string BuildFeedFilePage(const LocalFeedFile& file, const std::string& path,
                              const ArticlePageDetails& details) {
    const bool blocked = details.BlockRemoteImages;
    // When remote pictures are blocked, media and frames get 'none' and images allow only data:
    // addresses. Otherwise all three also allow http and https.
    const std::string remote = blocked ? "'none'" : "http: https:";
    // The colours are escaped before they are put into the style sheet.
    const auto colour = [](const std::string& css) { return EscapeHtml(css); };
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "script-src 'none'; object-src 'none'; style-src 'unsafe-inline'; img-src data:" +
        std::string(blocked ? "" : " http: https:") + "; media-src " + remote + "; frame-src " +
        remote + "; form-action 'none'; base-uri 'none'\"><style>" +
        ":root { color-scheme: light dark; } body { margin: 0; padding: 1.5em 1.2em 3em; color: " +
        colour(details.TextColor) + "; background: " + colour(details.BackgroundColor) +
        "; font-family: sans-serif; line-height: 1.5; overflow-wrap: break-word; }"
        " main { max-width: 45em; margin: 0 auto; } a { color: " +
        colour(details.LinkColor) + "; } .meta { color: " + colour(details.MutedColor) +
        "; font-size: .9em; margin: 0 0 .6em; } article { contain: content; margin-top: 1.6em; "
        "border-top: 1px solid " +
        colour(details.MutedColor) +
        "; } img, video, iframe { max-width: 100%; height: auto; }"
        "</style></head><body><main><header><h1 dir=\"auto\">";
    page += EscapeHtml(file.Title.empty() ? path : file.Title) + "</h1><p class=\"meta\">" +
            EscapeHtml(FormatLoadedText(
                21413, "Datei %s, %d Artikel, nicht abonniert",
                {path, static_cast<long long>(file.Reading.Feed.Articles.size())})) +
            "</p></header>";
    // Titles are sanitized with InlineOnly set, and descriptions with BlockRemoteContent following
    // the same setting as the policy.
    FeedHtmlOptions inlineOnly;
    inlineOnly.InlineOnly = true;
    FeedHtmlOptions content;
    content.BlockRemoteContent = blocked;
    for (const CRSSFeed& article : file.Reading.Feed.Articles) {
        const std::string link = SafeLinkAddress(article.Link);
        // An untitled article shows its raw link, escaped, as its title. The heading becomes a
        // link only when SafeLinkAddress returns a non-empty address.
        const std::string title = article.Title.empty()
                                      ? EscapeHtml(article.Link)
                                      : SanitizeFeedHtml(article.Title, inlineOnly);
        page += "<article><h2 dir=\"auto\">";
        page += link.empty() ? title : "<a href=\"" + EscapeHtml(link) + "\">" + title + "</a>";
        page += "</h2><p class=\"meta\">" + EscapeHtml(article.Date) + "</p>" +
                SanitizeFeedHtml(article.Description, content) + "</article>";
    }
    return page + "</main></body></html>";
}

}  // namespace kestrova
