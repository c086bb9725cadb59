#pragma once

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include "ui/window_translation.h"

// Layout pieces the program's dialogs share.
namespace kestrova {

// Dialog units of the classic dialog layout, in pixels of the dialog's font.
inline int HorizontalUnits(const QWidget* widget, int units) {
    return widget->fontMetrics().averageCharWidth() * units / 4;
}

inline int VerticalUnits(const QWidget* widget, int units) {
    return widget->fontMetrics().height() * units / 8;
}

// The centred OK and Cancel buttons, carrying their control identifiers for translation; OK
// is the default button and runs the dialog's accept, Cancel its reject.
inline QHBoxLayout* OkCancelRow(QDialog* dialog, int okId, int cancelId) {
    auto* ok = new QPushButton(QString::fromUtf8("OK"), dialog);
    ok->setProperty(kControlIdProperty, okId);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("Abbrechen"), dialog);
    cancel->setProperty(kControlIdProperty, cancelId);
    ok->setMinimumWidth(HorizontalUnits(dialog, 50));
    cancel->setMinimumWidth(HorizontalUnits(dialog, 50));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch();
    return row;
}

}  // namespace kestrova
