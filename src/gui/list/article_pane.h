#pragma once

#include <QWidget>

class QSplitter;

namespace kestrova {

class ArticleFilterBar;
class CAppCore;
class CViewRight1;
class CViewRight2;
class CViewRightToolBar;
class RemoteContentBar;

// The browser bar above the browser (and the remote content line, when it shows). The bar keeps its
// height; the browser takes the rest.
class CViewRight : public QWidget {
    Q_OBJECT

  public:
    explicit CViewRight(QWidget* parent = nullptr);

    CViewRightToolBar* TopPane = nullptr;
    CViewRight2* BottomPane = nullptr;
    // Between bar and browser, while an article's remote content is held back.
    RemoteContentBar* RemoteBar = nullptr;
};

// The article pane: the search bar and the article list above the browser, split where the
// user last put the divider. On the very first start the list takes 40 % of the height.
class CViewRightContainer : public QWidget {
    Q_OBJECT

  public:
    explicit CViewRightContainer(CAppCore& core, QWidget* parent = nullptr);

    QSplitter* Splitter() const { return splitter_; }

    CViewRight1* TopPane = nullptr;
    CViewRight* BottomPane = nullptr;
    // The search field and unread-only switch above the list.
    ArticleFilterBar* FilterBar = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Sets the list's height: the stored one, or 40 % of the pane on the very first start.
    void PlaceDivider();

    CAppCore& core_;
    QSplitter* splitter_ = nullptr;
    bool splitPlaced_ = false;
    // Until the user moves the divider, a pane that never had a list height splits 40/60.
    bool keepProportion_ = false;
};

}  // namespace kestrova
