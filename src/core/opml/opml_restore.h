#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/subscription_model.h"

namespace kestrova {

// The head element that marks a file written by ExportOpml.
inline constexpr const char* kOpmlExportMark = "Kestrova";

// Imports an OPML file for the "OPML Import" command and kestrova-cli import-opml. A file that
// ExportOpml wrote (its head names Kestrova as generator) is read back group for group: each
// folder fills the group of its name (created when there is none, so that a fresh data
// directory, whose default group already exists, gets the same groups), and an address the
// group already has is skipped, so importing it twice adds nothing. Any other file is one new
// group (ImportOpmlFile). Gives the groups created or filled, in file order; empty when the
// import failed. A group holds at most kFeedIdCount feeds: what fits is imported, and
// `notImported`, when given, is set to the number of feeds left out. Never throws.
std::vector<std::int32_t> ImportOpmlGroups(CConfig& config, const std::string& path,
                                           std::size_t* notImported = nullptr);

// What the user is told when an import left feeds out: how many, and why.
std::string FeedsNotImportedText(std::size_t notImported);

}  // namespace kestrova
