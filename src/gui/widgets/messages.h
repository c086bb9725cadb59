#pragma once

#include <QMessageBox>
#include <QString>

#include "gui/widgets/qt_text.h"

// The program's message boxes: the program title as caption, OK for notices, Yes/No for
// questions.
namespace kestrova {

inline void ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, Text(11001, "Kestrova"), text);
}

// With `noByDefault`, Return and Space answer No: for questions whose Yes destroys much.
inline bool AskYesNo(QWidget* parent, const QString& text, bool noByDefault = false) {
    return QMessageBox::question(
               parent, Text(11001, "Kestrova"), text, QMessageBox::Yes | QMessageBox::No,
               noByDefault ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
}

}  // namespace kestrova
