/*
 * Collects the Media RSS elements of one item into a MediaFields record and turns that record into
 * HTML for an article that has no other text. ReadMediaElement walks a media:group or
 * media:content and its children recursively. It keeps the first title, description and thumbnail
 * it meets, and every image or video content in document order. MediaHtml then writes the title,
 * the pictures and videos, the thumbnail when no picture already showed it, and the description.
 */
#include "core/fetch/feed_media.h"

#include "core/fetch/feed_fields.h"
#include "core/model/html_text.h"
#include "core/model/text_utils.h"

namespace kestrova {
namespace {

// A blank reference stays empty instead of resolving to the node's own base address.
std::string Resolved(const XmlNode& node, const std::string& reference) {
    const std::string trimmed(Trim(reference));
    return trimmed.empty() ? trimmed : node.ResolveUrl(trimmed);
}

// Plain text by default: line breaks are the only layout such descriptions have.
std::string DescriptionHtml(const XmlNode& description) {
    // A missing type counts as "plain". Only "html", in any letter case, is taken as markup, with
    // its src and href addresses resolved.
    const std::string type = AsciiLower(description.Attribute("type").value_or("plain"));
    if (type == "html") {
        return ResolveHtmlAddresses(std::string(Trim(description.Text())), description);
    }
    return PlainTextHtml(Trim(description.Text()));
}

void ReadContent(const XmlNode& content, MediaFields& media) {
    const std::string url = Resolved(content, content.Attribute("url").value_or(""));
    const std::string medium = AsciiLower(content.Attribute("medium").value_or(""));
    const std::string type = AsciiLower(content.Attribute("type").value_or(""));
    // rfind at position 0 is a prefix test: "image/png" matches, "x-image/png" does not.
    const bool image = medium == "image" || type.rfind("image/", 0) == 0;
    const bool video = medium == "video" || type.rfind("video/", 0) == 0;
    // Content without a url, or of another kind such as audio, adds nothing.
    if (!url.empty() && (image || video)) {
        media.Pictures.push_back({url, video});
    }
}

}  // namespace

bool ReadMediaElement(const XmlNode& element, const std::string& name, MediaFields& media) {
    if (name == "media:group" || name == "media:content") {
        if (name == "media:content") {
            ReadContent(element, media);
        }
        // Both may carry a title, a description and pictures of their own.
        for (XmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
            if (child.Type() != XmlNodeType::Element) {
                continue;
            }
            // Children that are no media elements make the call return false and are passed over;
            // nested groups recurse.
            ReadMediaElement(child, FeedElementName(child), media);
        }
        return true;
    }
    if (name == "media:title") {
        // The first title met wins, so a group's title is not replaced by that of a content inside
        // it.
        if (media.Title.empty()) {
            media.Title = HtmlToPlainText(element.Text());
        }
        return true;
    }
    if (name == "media:description") {
        if (media.DescriptionHtml.empty()) {
            media.DescriptionHtml = DescriptionHtml(element);
        }
        return true;
    }
    if (name == "media:thumbnail") {
        if (media.Thumbnail.empty()) {
            media.Thumbnail = Resolved(element, element.Attribute("url").value_or(""));
        }
        return true;
    }
    return false;
}

std::string MediaHtml(const MediaFields& media, const std::string& articleTitle) {
    std::string html;
    // A media title equal to the article's title, both as plain text, would only repeat it.
    if (!media.Title.empty() && media.Title != articleTitle) {
        html += "<p><b>" + EscapeHtml(media.Title) + "</b></p>";
    }
    bool thumbnailShown = false;
    for (const MediaFields::Object& object : media.Pictures) {
        if (object.Video) {
            html += "<p><video controls preload=\"none\" src=\"" + EscapeHtml(object.Url) + "\"";
            if (!media.Thumbnail.empty()) {
                html += " poster=\"" + EscapeHtml(media.Thumbnail) + "\"";
                thumbnailShown = true;
            }
            html += "></video></p>";
        } else {
            html += "<p><img src=\"" + EscapeHtml(object.Url) + "\" alt=\"\"></p>";
            // An image whose address is the thumbnail's, or a video using it as poster, counts as
            // showing it, so the thumbnail is not added a second time below.
            thumbnailShown = thumbnailShown || object.Url == media.Thumbnail;
        }
    }
    if (!media.Thumbnail.empty() && !thumbnailShown) {
        html += "<p><img src=\"" + EscapeHtml(media.Thumbnail) + "\" alt=\"\"></p>";
    }
    if (!media.DescriptionHtml.empty()) {
        // DescriptionHtml is already HTML and is not escaped again.
        html += "<p>" + media.DescriptionHtml + "</p>";
    }
    return html;
}

}  // namespace kestrova
