#pragma once

#include <QHeaderView>

namespace kestrova {

// A list header in the program's own look: a light vertical gradient between dark grey
// edges, a dark grey separator line at each column's edge, and each title centred on one
// line, cut with an ellipsis when the column is too narrow.
class CSkinHeaderCtrl : public QHeaderView {
    Q_OBJECT

  public:
    static constexpr int kMinimumHeight = 20;

    CSkinHeaderCtrl(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The title of a section as the header shows it at its present width.
    QString DisplayedText(int logicalIndex) const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    QRect SectionRect(int logicalIndex) const;
    QFont TitleFont() const;
};

}  // namespace kestrova
