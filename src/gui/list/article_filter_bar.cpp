/*
 * A search field and an unread-only toggle above the article list. Every change of the text or the
 * toggle calls Apply, which hands both to the list's SetFilter. The toggle's state is read from
 * and written to the settings, so it lasts across runs. An event filter on the field sends Escape,
 * Down and Enter on to the list.
 */
#include "gui/list/article_filter_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QToolButton>

#include "gui/list/article_list.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {

ArticleFilterBar::ArticleFilterBar(CViewRight1& list, QWidget* parent)
    : QWidget(parent), list_(list) {
    setObjectName("ArticleFilterBar");
    search_ = new QLineEdit(this);
    search_->setObjectName("ArticleSearch");
    search_->setClearButtonEnabled(true);
    search_->installEventFilter(this);
    unreadOnly_ = new QToolButton(this);
    unreadOnly_->setObjectName("UnreadOnly");
    unreadOnly_->setCheckable(true);
    // Set before the toggled connection below is made, so loading the stored state writes nothing
    // back; the Apply at the end of the constructor filters once.
    unreadOnly_->setChecked(QSettings().value("ArticleList/UnreadOnly", false).toBool());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(search_, 1);
    layout->addWidget(unreadOnly_);
    connect(search_, &QLineEdit::textChanged, this, &ArticleFilterBar::Apply);
    connect(unreadOnly_, &QToolButton::toggled, this, [this](bool on) {
        QSettings().setValue("ArticleList/UnreadOnly", on);
        Apply();
    });
    Retranslate();
    Apply();
}

void ArticleFilterBar::Retranslate() {
    search_->setPlaceholderText(Text(26012, ""));
    search_->setAccessibleName(Text(22104, "Artikel durchsuchen"));
    unreadOnly_->setText(Text(26011, ""));
    unreadOnly_->setToolTip(Text(32890, ""));
}

void ArticleFilterBar::FocusSearch() {
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
}

void ArticleFilterBar::SetUnreadOnly(bool on) {
    // Only a real change of state emits toggled, which stores the new state and reapplies the
    // filter.
    unreadOnly_->setChecked(on);
}

void ArticleFilterBar::Apply() {
    list_.SetFilter(FromQString(search_->text()), unreadOnly_->isChecked());
}

bool ArticleFilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // Clearing fires textChanged, so the filter is reapplied with empty text before the
            // list takes the focus.
            search_->clear();
            list_.setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return ||
            key->key() == Qt::Key_Enter) {
            list_.setFocus(Qt::OtherFocusReason);  // on to the results
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrova
