/*
 * Watches the view's model for changed rows and, when the change touches the current row, sends a
 * description-change event for that row to assistive technology. The model must already be set,
 * because the connection is made to the model present at the call.
 */
#include "gui/widgets/current_row_speech.h"

#include <QAbstractItemView>
#include <QAccessible>

namespace kestrova {

void SpeakCurrentRowChanges(QAbstractItemView* view) {
    QObject::connect(
        view->model(), &QAbstractItemModel::dataChanged, view,
        [view](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            const QModelIndex current = view->currentIndex();
            // Only rows are compared; a change in any column of the current row counts.
            if (!QAccessible::isActive() || !current.isValid() || current.row() < topLeft.row() ||
                current.row() > bottomRight.row()) {
                return;
            }
            QAccessibleInterface* viewInterface = QAccessible::queryAccessibleInterface(view);
            QAccessibleTableInterface* table =
                viewInterface ? viewInterface->tableInterface() : nullptr;
            // Column 0 stands for the whole row.
            QAccessibleInterface* cell = table ? table->cellAt(current.row(), 0) : nullptr;
            if (cell == nullptr) {
                return;
            }
            QAccessibleEvent event(cell, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        });
}

}  // namespace kestrova
