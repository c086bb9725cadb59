#pragma once

#include <QStyledItemDelegate>

namespace kestrova {

// Draws the feed tree's items so that a name too long for the pane is shortened, not the
// unread count behind it: "A very long na… (12)" instead of "A very long name (1…".
class CFeedTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace kestrova
