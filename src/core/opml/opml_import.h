#pragma once

#include <string>

#include "core/model/subscription_model.h"

namespace kestrova {

// Turns an OPML outline file into one new group of `config`, appended after the existing
// groups: the group is named after the document's title (or its owner's name), and every
// top-level outline with a name and a feed address becomes one of its feeds, in file order.
// Returns true when a group was created. A file that cannot be read, is not well-formed, has
// no name or no top-level outline, or whose name is already taken by a group (in any letter
// case, deleted groups included) creates nothing and gives false. Never throws.
bool ImportOpml(CConfig& config, const std::string& path);

}  // namespace kestrova
