#pragma once

#include <string>

class QWidget;

namespace kestrova {

class CConfig;

// "OPML exportieren...": asks where to save and writes every group with its feeds there as
// an OPML file; a failed write is reported. Nothing happens when the user cancels.
void ExportOpmlWithDialog(QWidget* parent, const CConfig& store, const std::string& startDirectory);

}  // namespace kestrova
