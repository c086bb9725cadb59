/*
 * Builds the article pane: a vertical splitter with the filter bar and list on top and a browser
 * pane below, which stacks its bar, the remote-content line and the browser. The container
 * positions the splitter itself on resize and on show, then calls PlaceDivider. PlaceDivider sets
 * the list height once from the stored value, or sets it again at every resize to 40 % of the pane
 * while keepProportion_ holds. That mode ends as soon as the user drags the divider.
 */
#include "gui/list/article_pane.h"

#include <QResizeEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/app/app_core.h"
#include "gui/article/browser_bar.h"
#include "gui/article/browser_view.h"
#include "gui/article/remote_content_bar.h"
#include "gui/list/article_filter_bar.h"
#include "gui/list/article_list.h"

namespace kestrova {
namespace {

constexpr int kMinBrowserHeight = 130;

}  // namespace

CViewRight::CViewRight(QWidget* parent) : QWidget(parent) {
    setObjectName("BrowserPane");
    BottomPane = new CViewRight2(this);
    TopPane = new CViewRightToolBar(*BottomPane, this);
    RemoteBar = new RemoteContentBar(*BottomPane, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopPane);
    layout->addWidget(RemoteBar);
    // Stretch 1 gives the browser all height the bar and remote line do not use.
    layout->addWidget(BottomPane, 1);
    // However tall the list above and however small the window, some lines stay to read.
    BottomPane->setMinimumHeight(kMinBrowserHeight);
}

CViewRightContainer::CViewRightContainer(CAppCore& core, QWidget* parent)
    : QWidget(parent), core_(core) {
    setObjectName("ArticlePane");
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName("ArticleSplitter");
    splitter_->setChildrenCollapsible(false);
    auto* listPart = new QWidget(splitter_);
    listPart->setObjectName("ArticleListPart");
    TopPane = new CViewRight1(core, listPart);
    FilterBar = new ArticleFilterBar(*TopPane, listPart);
    auto* listLayout = new QVBoxLayout(listPart);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(FilterBar);
    listLayout->addWidget(TopPane, 1);
    BottomPane = new CViewRight(splitter_);
    TopPane->SetPartners(nullptr, BottomPane->BottomPane);
    // A taller window gives its extra height to the browser; the list keeps the user's height.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // A stored height of zero or less means none was ever saved, so the pane splits by proportion.
    keepProportion_ = core.Store.RightViewY <= 0;
    // Any drag ends the proportional mode, and later resizes leave the divider where the user put
    // it.
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { keepProportion_ = false; });
}

void CViewRightContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The splitter is placed by hand, so that its new size is known before the rows are set.
    splitter_->setGeometry(rect());
    // A hidden pane waits for showEvent, which places the divider once the size is known.
    if (isVisible()) {
        PlaceDivider();
    }
}

void CViewRightContainer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    splitter_->setGeometry(rect());
    PlaceDivider();
}

void CViewRightContainer::PlaceDivider() {
    // Nothing to do for an empty size, or after the first placement unless the pane is still
    // splitting by proportion.
    if (height() <= 0 || width() <= 0 || (splitPlaced_ && !keepProportion_)) {
        return;
    }
    splitPlaced_ = true;
    // Dividing before multiplying rounds down: a pane 733 high gives 733 / 10 * 4 = 292.
    const int listHeight = keepProportion_ ? height() / 10 * 4 : core_.Store.RightViewY;
    TopPane->RememberHeight(true);
    // The browser gets at least 20 pixels; a stored height of 400 in a pane of 300 asks for sizes
    // {400, 20}.
    splitter_->setSizes({listHeight, std::max(20, height() - listHeight)});
}

}  // namespace kestrova
