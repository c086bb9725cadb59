/*
 * Picks the two-letter interface language for the language file in use and loads Qt's own
 * catalogues for it. The language identifier is tried first, then the file name, with German as
 * the fallback. ApplyQtTranslations can be called again after every language change, because it
 * first removes what it installed before.
 */
#include "gui/widgets/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <utility>
#include <vector>

#include "core/lang/load_text.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

// Primary language of a Windows language identifier (its low ten bits) to its ISO 639-1 code.
constexpr std::pair<int, const char*> kPrimaryLanguages[] = {
    {0x01, "ar"}, {0x02, "bg"}, {0x03, "ca"}, {0x04, "zh"}, {0x05, "cs"}, {0x06, "da"},
    {0x07, "de"}, {0x08, "el"}, {0x09, "en"}, {0x0a, "es"}, {0x0b, "fi"}, {0x0c, "fr"},
    {0x0d, "he"}, {0x0e, "hu"}, {0x10, "it"}, {0x11, "ja"}, {0x12, "ko"}, {0x13, "nl"},
    {0x14, "nb"}, {0x15, "pl"}, {0x16, "pt"}, {0x19, "ru"}, {0x1a, "hr"}, {0x1b, "sk"},
    {0x1d, "sv"}, {0x1f, "tr"}, {0x22, "uk"}, {0x24, "sl"}, {0x25, "et"}, {0x26, "lv"},
    {0x27, "lt"},
};

// The Qt catalogues the program's windows use.
constexpr const char* kCatalogues[] = {"qtbase", "qtwebengine"};

}  // namespace

QString InterfaceLanguageCode(const LanguageFile* language) {
    // No file, or no file name, means the built-in German texts.
    if (!language || language->Info().FileName.empty()) {
        return "de";
    }
    // Identifiers whose primary part is not in the table fall through to the file name.
    const int primary = language->Info().LanguageId & 0x3ff;
    for (const auto& [id, code] : kPrimaryLanguages) {
        if (id == primary) {
            return code;
        }
    }
    // Files are named after their language ("fr-fr.lng").
    const QString name = ToQString(language->Info().FileName).left(2).toLower();
    // "fr-fr.lng" gives "fr"; a name starting "1x" or shorter than two characters gives "de".
    const bool letters = name.size() == 2 && name[0].isLetter() && name[1].isLetter();
    return letters ? name : QString("de");
}

void ApplyQtTranslations() {
    // Static, so the translators outlive the call while Qt holds their pointers; they are removed
    // before being released.
    static std::vector<std::unique_ptr<QTranslator>> installed;
    for (const std::unique_ptr<QTranslator>& translator : installed) {
        QCoreApplication::removeTranslator(translator.get());
    }
    installed.clear();
    const QString code = InterfaceLanguageCode(CurrentLanguage().get());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : kCatalogues) {
        auto translator = std::make_unique<QTranslator>();
        // English has no catalogue: Qt's own texts are English.
        if (translator->load(QString("%1_%2").arg(catalogue, code), folder)) {
            QCoreApplication::installTranslator(translator.get());
            installed.push_back(std::move(translator));
        }
    }
}

}  // namespace kestrova
