/*
 * Builds the bar's label and button and ties them to one browser pane. The pane's
 * RemoteContentBlocked signal shows or hides the bar, and the button asks the pane to show its
 * generated page again with remote content.
 */
#include "gui/article/remote_content_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "gui/article/browser_view.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {

RemoteContentBar::RemoteContentBar(CViewRight2& browser, QWidget* parent) : QWidget(parent) {
    setObjectName("RemoteContentBar");
    text_ = new QLabel(this);
    load_ = new QPushButton(this);
    load_->setObjectName("LoadRemoteContent");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(text_, 1);
    layout->addWidget(load_);
    Retranslate();
    // Stays hidden until the pane reports blocked content.
    hide();
    connect(&browser, &CViewRight2::RemoteContentBlocked, this, &QWidget::setVisible);
    connect(load_, &QPushButton::clicked, &browser, &CViewRight2::LoadRemoteContent);
}

void RemoteContentBar::Retranslate() {
    text_->setText(Text(18102, "Inhalte aus dem Internet sind in diesem Artikel gesperrt."));
    load_->setText(Text(18103, "Inhalte laden"));
}

}  // namespace kestrova
