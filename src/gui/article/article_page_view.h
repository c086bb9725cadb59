#pragma once

#include <QString>
#include <ctime>
#include <optional>
#include <string>

#include "core/model/subscription_model.h"

namespace kestrova {

// The readable page of an article, in the colours of the program's theme and with its date in
// the user's locale. `withRemoteContent` loads what the setting would block (the user asked).
QString ArticlePageHtml(const CRSSFeed& article, std::optional<std::time_t> date,
                        const std::string& feedName, bool withRemoteContent = false);

// The user's choice to load no pictures from the network into article pages (a setting of
// the program, off unless chosen).
bool RemoteImagesBlocked();
void SetRemoteImagesBlocked(bool blocked);

}  // namespace kestrova
