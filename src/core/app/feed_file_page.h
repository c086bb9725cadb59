#pragma once

#include <string>

#include "core/app/readable_article_page.h"
#include "core/fetch/local_feed_file.h"

namespace kestrova {

// The page that shows a local feed file without subscribing to it: its title and where it
// lies, then every article with its title (a link to the article), date and text. The feed's
// markup is rebuilt as on an article page (SanitizeFeedHtml) under the same content policy;
// `details` gives the colours and whether remote pictures are blocked (its FeedName and
// DateText are not used).
std::string BuildFeedFilePage(const LocalFeedFile& file, const std::string& path,
                              const ArticlePageDetails& details);

}  // namespace kestrova
