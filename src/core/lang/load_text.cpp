/*
 * Keeps the language in use behind a mutex and builds each text in layers: the built-in string,
 * then the current language's text-section entry, then the caller's fallback when the result is
 * still empty.
 */
#include "core/lang/load_text.h"

#include <mutex>

#include "core/lang/builtin_texts.h"

namespace kestrova {
namespace {

std::mutex languageMutex;
std::shared_ptr<const LanguageFile> currentLanguage;

}  // namespace

std::shared_ptr<const LanguageFile> CurrentLanguage() {
    // The pointer is copied under the lock, so a caller keeps its language object alive even when
    // another thread replaces it right after.
    std::lock_guard<std::mutex> lock(languageMutex);
    return currentLanguage;
}

void SetCurrentLanguage(std::shared_ptr<const LanguageFile> language) {
    std::lock_guard<std::mutex> lock(languageMutex);
    currentLanguage = std::move(language);
}

std::string LoadText(long id, std::string_view fallback) {
    std::string text(BuiltinText(id));
    // Identifiers of zero or below never consult the language file; they get only the built-in
    // text or the fallback.
    if (id > 0) {
        if (const auto language = CurrentLanguage()) {
            if (auto value = language->Lookup(LanguageFile::kTextSection, id)) {
                text = std::move(*value);
            }
        }
    }
    if (text.empty()) {
        text = fallback;
    }
    return text;
}

std::string LoadText(long id) {
    return LoadText(id, {});
}

}  // namespace kestrova
