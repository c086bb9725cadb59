/*
 * Lets the user pick a save path in a save dialog and hands it, with the store, to ExportOpml
 * under a busy cursor. A false result brings up an error message; a cancelled dialog or an empty
 * selection ends with nothing written.
 */
#include "gui/frame/opml_export_command.h"

#include <QFileDialog>

#include "core/opml/opml_export.h"
#include "gui/widgets/busy_cursor.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {

void ExportOpmlWithDialog(QWidget* parent, const CConfig& store,
                          const std::string& startDirectory) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(ToQString(startDirectory));
    dialog.setNameFilters(
        {Text(17001, "OPML Dateien (*.opml)|*.opml||").section('|', 0, 0), QStringLiteral("*")});
    // A name typed without extension still ends up as an .opml file other readers offer.
    dialog.setDefaultSuffix(QStringLiteral("opml"));
    dialog.selectFile(QStringLiteral("Kestrova.opml"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const std::string path = FromQString(dialog.selectedFiles().constFirst());
    bool written = false;
    {
        // The BusyCursor object is scoped to this block, so it ends before any error message is
        // shown.
        BusyCursor busy;
        written = ExportOpml(store, path);
    }
    if (!written) {
        ShowMessage(parent, Text(19014, "Fehler beim Exportieren der OPML Datei."));
    }
}

}  // namespace kestrova
