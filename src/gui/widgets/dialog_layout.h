#pragma once

#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <initializer_list>

#include "gui/widgets/window_translation.h"

// Layout pieces the program's dialogs share.
namespace kestrova {

// Dialog units of the classic dialog layout, in pixels of the dialog's font.
inline int HorizontalUnits(const QWidget* widget, int units) {
    return widget->fontMetrics().averageCharWidth() * units / 4;
}

inline int VerticalUnits(const QWidget* widget, int units) {
    return widget->fontMetrics().height() * units / 8;
}

// A box of a settings page, carrying its control identifier for translation; the pages' boxes
// share one width so that their columns line up.
inline QGroupBox* SettingsGroupBox(QWidget* page, int id, const char* title) {
    auto* box = new QGroupBox(QString::fromUtf8(title), page);
    box->setProperty(kControlIdProperty, id);
    box->setMinimumWidth(HorizontalUnits(page, 238));
    return box;
}

// A settings page's boxes in one column at the page's top left (margins and spacing in
// dialog units), as wide as the widest box needs; the rest of the page stays empty.
inline void PlaceBoxColumn(QWidget* page, std::initializer_list<QWidget*> boxes, int left, int top,
                           int spacing) {
    auto* column = new QVBoxLayout;
    column->setSpacing(VerticalUnits(page, spacing));
    for (QWidget* box : boxes) {
        column->addWidget(box);
    }
    auto* layout = new QGridLayout(page);
    layout->setContentsMargins(HorizontalUnits(page, left), VerticalUnits(page, top), 0, 0);
    layout->addLayout(column, 0, 0);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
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
