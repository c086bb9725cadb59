/*
 * Applies the current language's texts to a window and every widget under it. Each widget that
 * carries the control-id property is looked up by that id in one section of the language file. A
 * found text becomes a label's, button's or group box's text, and on the window itself its title.
 */
#include "gui/ui/window_translation.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>
#include <optional>
#include <string>

#include "core/lang/load_text.h"
#include "gui/ui/qt_text.h"

namespace kestrova {
namespace {

void TranslateOne(QWidget* widget, bool isTop, const LanguageFile& language, int section) {
    // Widgets without an id are skipped, as are ids the section lacks, so they keep their built-in
    // text.
    const QVariant id = widget->property(kControlIdProperty);
    if (!id.isValid()) {
        return;
    }
    const std::optional<std::string> entry = language.Lookup(section, id.toInt());
    if (!entry) {
        return;
    }
    const QString text = ToQString(*entry);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(text);
    } else if (isTop) {
        widget->setWindowTitle(text);
    }
}

}  // namespace

void TranslateWindow(QWidget* window, int section) {
    const std::shared_ptr<const LanguageFile> language = CurrentLanguage();
    if (!window || !language) {
        return;
    }
    TranslateOne(window, true, *language, section);
    // findChildren searches recursively, so nested pages and boxes are included.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        TranslateOne(child, false, *language, section);
    }
}

}  // namespace kestrova
