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
// centred column of at most 45 em, pictures and tables scaled to the column, a header with
// the title (a link to the article), the feed's name, the date and the author, the channel
// picture small (and nothing at all when it fails to load), and audio and video players for
// the article's enclosures. Scripts never run in it (a content policy forbids them on top of
// the browser's setting); with BlockRemoteImages no picture from the network loads.
//
// Title, author and description go in as the feed delivered them (HTML); the feed name and
// the date are the program's own text and are escaped.
std::string BuildReadableArticlePage(const CRSSFeed& article, const ArticlePageDetails& details);

// The description with a player after every enclosure link ("<p class="enclosure">") whose
// type, or failing that file name, is audio or video.
std::string AddEnclosurePlayers(const std::string& description);

}  // namespace kestrova
