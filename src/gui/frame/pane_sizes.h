#pragma once

#include <QObject>

class QAction;
class QSplitter;

namespace kestrova {

// The keyboard's way to the divider between article list and page, which is otherwise moved
// only with the mouse: two entries give the list or the page a tenth more of the height.
class PaneSizeCommands : public QObject {
    Q_OBJECT

  public:
    PaneSizeCommands(QSplitter& splitter, QObject* parent);

    QAction* MoreForList() const { return moreForList_; }
    QAction* MoreForPage() const { return moreForPage_; }
    void Retranslate();

  private:
    void Give(int listChange);

    QSplitter& splitter_;
    QAction* moreForList_;
    QAction* moreForPage_;
};

}  // namespace kestrova
