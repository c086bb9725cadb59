#pragma once

#include <QString>

namespace kestrova {

class LanguageFile;

// The two-letter code of the language a language file speaks, from its language identifier
// (or, where that is unknown, from its file name); German for the built-in texts.
QString InterfaceLanguageCode(const LanguageFile* language);

// Loads Qt's own translations (standard buttons, the file and print dialogs) for the language
// in use, replacing those of the language before.
void ApplyQtTranslations();

}  // namespace kestrova
