#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QWidget;

namespace kestrova {

// One row of the keyboard shortcut list: the keys and what they do.
struct ShortcutEntry {
    QKeySequence Keys;
    long TextId;
    const char* Fallback;
};

// Every key the main window answers to, in the order the list shows them. The commands'
// actions take their keys from here too, so the list cannot drift from what the keys do.
QList<ShortcutEntry> KeyboardShortcuts();

// The keys of one command (by its text id); empty when it has none.
QList<QKeySequence> ShortcutsOf(long textId);

// The list as a small dialog ("Tastenkürzel" in the help menu).
void ShowKeyboardShortcuts(QWidget* parent);

}  // namespace kestrova
