/*
 * Builds the right-hand side of the main window. CViewRight stacks a toolbar over the browser
 * view, and CViewRightContainer places the article list above that in a vertical splitter. The
 * splitter handle is placed once, on the first resize with a real size, from the stored RightViewY
 * or from the pane's height.
 */
#include "ui/article_pane.h"

#include <QResizeEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/app_core.h"
#include "ui/article_list.h"
#include "ui/browser_bar.h"
#include "ui/browser_view.h"

namespace kestrova {

CViewRight::CViewRight(QWidget* parent) : QWidget(parent) {
    setObjectName("BrowserPane");
    BottomPane = new CViewRight2(this);
    // The toolbar is given the browser view, so BottomPane has to exist first.
    TopPane = new CViewRightToolBar(*BottomPane, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopPane);
    layout->addWidget(BottomPane, 1);
}

CViewRightContainer::CViewRightContainer(CAppCore& core, QWidget* parent)
    : QWidget(parent), core_(core) {
    setObjectName("ArticlePane");
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName("ArticleSplitter");
    splitter_->setChildrenCollapsible(false);
    TopPane = new CViewRight1(core, splitter_);
    BottomPane = new CViewRight(splitter_);
    TopPane->SetPartners(nullptr, BottomPane->BottomPane);
    // A taller window gives its extra height to the browser; the list keeps the user's height.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
}

void CViewRightContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int height = event->size().height();
    // Runs only once, and only after the widget is visible with a non-zero size.
    if (splitPlaced_ || height <= 0 || event->size().width() <= 0 || !isVisible()) {
        return;
    }
    splitPlaced_ = true;
    // Without a stored height the list gets height / 10 * 4; for example, a 750-pixel pane gives
    // 75 * 4 = 300.
    const int listHeight = core_.Store.RightViewY > 0 ? core_.Store.RightViewY : height / 10 * 4;
    TopPane->RememberHeight(true);
    // The browser keeps at least 20 pixels, even when the stored list height exceeds the pane.
    splitter_->setSizes({listHeight, std::max(20, height - listHeight)});
}

}  // namespace kestrova
