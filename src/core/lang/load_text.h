#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/lang/language_file.h"

namespace kestrova {

// The language in use. Replaced from the user-interface thread; read from any thread.
std::shared_ptr<const LanguageFile> CurrentLanguage();
void SetCurrentLanguage(std::shared_ptr<const LanguageFile> language);

// The text to show for a text identifier: the built-in string resource, replaced by the
// current language's entry in its text section, and `fallback` when that leaves it empty.
std::string LoadText(long id, std::string_view fallback);
std::string LoadText(long id);

}  // namespace kestrova
