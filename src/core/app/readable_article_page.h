#pragma once

#include <string>

#include "core/model/subscription_model.h"

namespace kestrova {

// What the page shows beside the article's own fields, and its colours (CSS colours, so that
// the page follows the program's theme, dark ones included).
struct ArticlePageDetails {
    std::string FeedName;
    std::string DateText;  // in the user's locale, or the stored text when it is no date
    bool BlockRemoteImages = false;
    std::string TextColor = "#141414";
    std::string BackgroundColor = "#ffffff";
    std::string LinkColor = "#1a4d8f";
    std::string MutedColor = "#5a5a5a";
};

// The article page of the browser pane, made for reading: the desktop's sans-serif font, a
// centred column of at most 45 em, pictures and tables scaled to the column, code in a
// scrolling box, a header with the title (a link to the article), the feed's name, the date
// and the author, the channel picture small (and nothing at all when it fails to load), and
// audio and video players for the article's enclosures.
//
// Title, author and description are feed markup: they are rebuilt from harmless elements
// (SanitizeFeedHtml), the title and author with inline markup only, and the article is
// contained so that nothing in it reaches the header. The page's content policy forbids
// scripts, forms, plug-ins and a base address; with BlockRemoteImages nothing from the network
// loads (pictures, media, frames: frames become a link). Links go only to web and mail
// addresses. The feed name and the date are the program's own text and are escaped.
std::string BuildReadableArticlePage(const CRSSFeed& article, const ArticlePageDetails& details);

// Whether the article's page would load anything from the network: the channel picture,
// pictures, media or frames of its description.
bool HoldsRemoteContent(const CRSSFeed& article);

// The description with a player after every enclosure link ("<p class="enclosure">") whose
// type, or failing that file name, is audio or video.
std::string AddEnclosurePlayers(const std::string& description);

}  // namespace kestrova
