#pragma once

#include <string>

#include "core/model/subscription_model.h"
#include "core/model/xml_document.h"

namespace kestrova {

inline constexpr const char* kConfigFileName = "Kestrova.config";

// Fills an empty store from the configuration file. A missing file leaves the defaults. A file
// that cannot be read whole (damaged, cut off) gives the groups, feeds and settings read
// whole; it is moved aside (KeepDamagedFile) and what was read is written in its place (when
// that is at least one group), so that no later save can write over the rest. Never throws.
XmlFileRead LoadConfig(CConfig& config, const std::string& path);

// Writes the groups (deleted ones left out) and the settings. Returns false when the file
// could not be written; the old file then stays as it was, and the failure is noted for the
// user (NoteFailedSave). Never throws.
bool SaveConfig(const CConfig& config, const std::string& path);

}  // namespace kestrova
