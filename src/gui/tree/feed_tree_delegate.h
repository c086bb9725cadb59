#pragma once

#include <QStyledItemDelegate>

namespace kestrova {

// A group's unread total, drawn behind its name like a feed's count: the item's text stays the
// group's name, which the window title and the dialogs show.
inline constexpr int kUnreadTotalRole = Qt::UserRole + 3;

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
