/*
 * Keeps the window's key bindings in one table and serves it two ways: ShortcutsOf picks out the
 * keys of one command, and ShowKeyboardShortcuts shows the whole table in a read-only dialog. Both
 * rebuild the table from KeyboardShortcuts on each call, so no state is shared between them.
 */
#include "gui/frame/keyboard_shortcuts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/widgets/qt_text.h"

namespace kestrova {

QList<ShortcutEntry> KeyboardShortcuts() {
    // Return and Enter share one text id, as do their Ctrl forms, so such a command gets two keys
    // and the dialog shows two rows for it.
    return {
        {QKeySequence(Qt::Key_N), 26004, "Nächster ungelesener Artikel"},
        {QKeySequence(Qt::Key_P), 26005, "Vorheriger ungelesener Artikel"},
        {QKeySequence(Qt::Key_Space), 26016, "Seite weiter, am Ende nächster ungelesener Artikel"},
        {QKeySequence(Qt::Key_Return), 26008, "Artikel-Link öffnen"},
        {QKeySequence(Qt::Key_Enter), 26008, "Artikel-Link öffnen"},
        {QKeySequence(Qt::CTRL | Qt::Key_Return), 26009, "Artikel-Link im externen Browser öffnen"},
        {QKeySequence(Qt::CTRL | Qt::Key_Enter), 26009, "Artikel-Link im externen Browser öffnen"},
        {QKeySequence(Qt::Key_F5), 24003, "Aktualisieren"},
        {QKeySequence(Qt::SHIFT | Qt::Key_F5), 26006, "Alle aktualisieren"},
        {QKeySequence(Qt::CTRL | Qt::Key_N), 24006, "Neuer Feed"},
        {QKeySequence(Qt::CTRL | Qt::Key_F), 26007, "Artikel suchen"},
        {QKeySequence(Qt::ALT | Qt::Key_Left), 26017, "Zurück"},
        {QKeySequence(Qt::ALT | Qt::Key_Right), 26018, "Vorwärts"},
        {QKeySequence(Qt::CTRL | Qt::Key_A), 26021, "Alle Artikel auswählen"},
        {QKeySequence(Qt::Key_Delete), 24002, "Löschen"},
        {QKeySequence(Qt::Key_F6), 22110, "Nächster Bereich"},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), 22111, "Vorheriger Bereich"},
        {QKeySequence(Qt::Key_S), 24103, "Markieren oder Markierung entfernen"},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), 24109, "Rückgängig"},
    };
}

QList<QKeySequence> ShortcutsOf(long textId) {
    QList<QKeySequence> keys;
    // A linear scan that keeps the table's order; an id with no entry gives an empty list.
    for (const ShortcutEntry& entry : KeyboardShortcuts()) {
        if (entry.TextId == textId) {
            keys.append(entry.Keys);
        }
    }
    return keys;
}

void ShowKeyboardShortcuts(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName("KeyboardShortcuts");
    dialog.setWindowTitle(Text(26010, ""));
    const QList<ShortcutEntry> entries = KeyboardShortcuts();
    // The row count comes from the table, so adding an entry needs no change here.
    auto* table = new QTableWidget(static_cast<int>(entries.size()), 2, &dialog);
    table->setObjectName("ShortcutTable");
    table->setHorizontalHeaderLabels({Text(26014, ""), Text(26015, "")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    for (int row = 0; row < entries.size(); ++row) {
        const ShortcutEntry& entry = entries[row];
        // NativeText writes the keys the way the platform names them.
        table->setItem(row, 0, new QTableWidgetItem(entry.Keys.toString(QKeySequence::NativeText)));
        // The description is looked up again on each opening, so it follows the language in use
        // and uses Fallback otherwise.
        table->setItem(row, 1, new QTableWidgetItem(Text(entry.TextId, entry.Fallback)));
    }
    // The columns are fitted to their text first; only then does the last one stretch to fill the
    // dialog's width.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The Close button emits rejected, and connecting it to reject is what ends exec.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);
    dialog.resize(520, 460);
    // Modal. The table and buttons are children of the dialog on the stack, so they are destroyed
    // with it on return.
    dialog.exec();
}

}  // namespace kestrova
