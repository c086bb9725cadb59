#pragma once

#include <string>

#include "core/model/subscription_model.h"

namespace kestrova {

// The page that shows one article in the browser pane: picture, title, author, description
// and link, each only when the article has it. The fields go in unescaped: feeds deliver
// them as HTML, and the browser pane runs generated pages without scripts.
std::string BuildArticlePage(const CRSSFeed& article);

}  // namespace kestrova
