#include "gui/frame/pane_sizes.h"

#include <QAction>
#include <QSplitter>
#include <algorithm>

#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

// What each side keeps at least: a few rows of the list, a readable strip of the page.
constexpr int kMinimumList = 60;
constexpr int kMinimumPage = 120;

}  // namespace

PaneSizeCommands::PaneSizeCommands(QSplitter& splitter, QObject* parent)
    : QObject(parent),
      splitter_(splitter),
      moreForList_(new QAction(this)),
      moreForPage_(new QAction(this)) {
    connect(moreForList_, &QAction::triggered, this, [this] { Give(1); });
    connect(moreForPage_, &QAction::triggered, this, [this] { Give(-1); });
    Retranslate();
}

void PaneSizeCommands::Retranslate() {
    moreForList_->setText(Text(22112, "Mehr Platz für die Liste"));
    moreForPage_->setText(Text(22113, "Mehr Platz für die Seite"));
}

void PaneSizeCommands::Give(int direction) {
    QList<int> sizes = splitter_.sizes();
    if (sizes.size() != 2) {
        return;
    }
    const int total = sizes[0] + sizes[1];
    const int list = std::clamp(sizes[0] + direction * total / 10, std::min(kMinimumList, total),
                                std::max(total - kMinimumPage, std::min(kMinimumList, total)));
    if (list == sizes[0]) {
        return;
    }
    splitter_.setSizes({list, total - list});
    // Stored like a move by the mouse.
    emit splitter_.splitterMoved(list, 1);
}

}  // namespace kestrova
