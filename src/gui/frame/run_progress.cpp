/*
 * A label and a narrow bar without text side by side, hidden until ShowProgress receives a
 * positive total; Text returns the label's current "done / total" string.
 */
#include "gui/frame/run_progress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace kestrova {

CRunProgress::CRunProgress(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), bar_(new QProgressBar(this)) {
    setObjectName("RunProgress");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    bar_->setTextVisible(false);
    bar_->setMaximumWidth(100);
    bar_->setMaximumHeight(12);
    hide();
}

void CRunProgress::ShowProgress(int done, int total) {
    // A total below one hides the widget and leaves the label and bar as they were.
    if (total < 1) {
        hide();
        return;
    }
    label_->setText(QString("%1 / %2").arg(done).arg(total));
    bar_->setRange(0, total);
    bar_->setValue(done);
    show();
}

QString CRunProgress::Text() const {
    return label_->text();
}

}  // namespace kestrova
