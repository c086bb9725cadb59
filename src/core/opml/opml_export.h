#pragma once

#include <string>

#include "core/model/subscription_model.h"

namespace kestrova {

// The subscriptions as an OPML 2.0 document in UTF-8: one folder outline per group (deleted
// groups left out), in tree order, holding one outline per feed with its name as "text" and
// "title", its address as "xmlUrl" and type "rss". This is the shape other readers write and
// read, so the file moves subscriptions to them and back.
std::string OpmlDocumentOf(const CConfig& config);

// Writes OpmlDocumentOf to `path` atomically: the old file stays whole when writing fails.
// False when nothing was written.
bool ExportOpml(const CConfig& config, const std::string& path);

}  // namespace kestrova
