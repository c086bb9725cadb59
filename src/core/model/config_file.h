#pragma once

#include <string>

#include "core/model/subscription_model.h"

namespace kestrova {

inline constexpr const char* kConfigFileName = "Kestrova.config";

// Fills an empty store from the configuration file. A missing or broken file leaves the
// defaults; a load that fails part-way keeps what it read so far. Never throws.
void LoadConfig(CConfig& config, const std::string& path);

// Writes the groups (deleted ones left out) and the settings. Returns false when the file
// could not be written; the old file then stays as it was. Never throws.
bool SaveConfig(const CConfig& config, const std::string& path);

}  // namespace kestrova
