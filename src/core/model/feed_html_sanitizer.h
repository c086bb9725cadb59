#pragma once

#include <string>
#include <string_view>

// Feed text is markup written by strangers and shown inside the program's own pages. What
// reaches the page is rebuilt from a short list of harmless elements and attributes: nothing
// that runs, loads by itself, submits, navigates, or styles anything beyond its own element.
namespace kestrova {

struct FeedHtmlOptions {
    // Remote frames become a link to their address instead of loading.
    bool BlockRemoteContent = false;
    // Only inline markup (for titles and names inside the page's header): block elements,
    // links and pictures give up their tags and keep their text.
    bool InlineOnly = false;
    // The text of the link that stands in for a blocked frame.
    std::string FramePlaceholder = "Embedded content";
};

// The markup rebuilt: allowed elements with their allowed attributes (values escaped,
// addresses checked), text escaped, every element closed in order. Scripts, styles, frames
// set to block, forms and their controls, meta, base and link elements, plug-ins, comments
// and event handlers are gone; block elements read their direction from their own text
// (dir="auto"). Linear in the length of the input, whatever the input is.
std::string SanitizeFeedHtml(std::string_view html, const FeedHtmlOptions& options);

// The address as it may stand in a link of a generated page, decoded and cleaned of the
// blanks and control characters a browser skips; empty when it is no web or mail address
// (javascript:, file:, chrome:, data: and any other local or unknown scheme).
std::string SafeLinkAddress(std::string_view address);

// The same for pictures: web addresses, and data: addresses of images.
std::string SafeImageAddress(std::string_view address);

}  // namespace kestrova
