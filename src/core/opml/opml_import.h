#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/subscription_model.h"

namespace kestrova {

// Turns an OPML outline file into one new group of `config`, appended after the existing
// groups: the group is named after the document's title (or its owner's name), and every
// top-level outline with a name and a feed address becomes one of its feeds, in file order.
// Returns true when a group was created. A file that cannot be read, is not well-formed, has
// no name or no top-level outline, or whose name is already taken by a group (in any letter
// case, deleted groups included) creates nothing and gives false. Never throws.
//
// A document whose top-level outlines include folders (outlines without a feed address that
// hold outlines) is read the way other readers write it: each folder fills the group of its
// name, created when there is none, with the feeds below it (nested folders flattened, an
// address the group already has skipped); feeds outside any folder fill a group named after
// the document. Such a file can be imported again: it adds only what is missing.
bool ImportOpml(CConfig& config, const std::string& path);

// ImportOpml, giving the indices of the groups created or filled, in file order; empty when
// the import failed.
std::vector<std::int32_t> ImportOpmlGroups(CConfig& config, const std::string& path);

}  // namespace kestrova
