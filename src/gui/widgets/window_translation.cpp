#include "gui/widgets/window_translation.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>
#include <optional>
#include <string>

#include "core/lang/load_text.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

// Where the built-in caption of a widget is kept once a translation has replaced it.
constexpr const char* kBuiltinCaptionProperty = "builtinCaption";

// The caption a widget shows; nothing for widgets without one.
std::optional<QString> CaptionOf(const QWidget* widget, bool isTop) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* box = qobject_cast<const QGroupBox*>(widget)) {
        return box->title();
    }
    if (isTop) {
        return widget->windowTitle();
    }
    return std::nullopt;
}

void SetCaption(QWidget* widget, bool isTop, const QString& text) {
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

void TranslateOne(QWidget* widget, bool isTop, const LanguageFile* language, int section) {
    const QVariant id = widget->property(kControlIdProperty);
    const std::optional<QString> shown = id.isValid() ? CaptionOf(widget, isTop) : std::nullopt;
    if (!shown) {
        return;
    }
    // The caption a widget was made with is the built-in German text: a later language
    // without an entry for the widget brings it back.
    QVariant builtin = widget->property(kBuiltinCaptionProperty);
    if (!builtin.isValid()) {
        builtin = *shown;
        widget->setProperty(kBuiltinCaptionProperty, builtin);
    }
    const std::optional<std::string> entry =
        language ? language->Lookup(section, id.toInt()) : std::nullopt;
    const QString text = entry ? ToQString(*entry) : builtin.toString();
    if (text != *shown) {
        SetCaption(widget, isTop, text);
    }
}

}  // namespace

void TranslateWindow(QWidget* window, int section) {
    const std::shared_ptr<const LanguageFile> language = CurrentLanguage();
    if (!window) {
        return;
    }
    TranslateOne(window, true, language.get(), section);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        TranslateOne(child, false, language.get(), section);
    }
}

}  // namespace kestrova
