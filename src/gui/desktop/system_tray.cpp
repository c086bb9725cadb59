#include "gui/desktop/system_tray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include "gui/desktop/status_notifier_host.h"
#include "gui/desktop/tray_icons.h"

namespace kestrova {
namespace {

// The longest tooltip the notification area of the original platform took.
constexpr int kTooltipLimit = 127;

}  // namespace

CSystemTray::CSystemTray(QObject* parent)
    : QObject(parent), icon_(new QSystemTrayIcon(this)), menu_(new QMenu()) {
    icon_->setIcon(ProgramIcon());
    icon_->setContextMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, &CSystemTray::MenuAboutToShow);
    // In the X11 notification area a single click (Trigger) does nothing: it also arrives as
    // the first half of every double-click, which would otherwise toggle the window twice. A
    // StatusNotifierItem host sends one activation for the click its desktop uses, and nothing
    // else, so there that activation runs the first item.
    const QSystemTrayIcon::ActivationReason runsFirstItem =
        StatusNotifierHostPresent() ? QSystemTrayIcon::Trigger : QSystemTrayIcon::DoubleClick;
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this, runsFirstItem](QSystemTrayIcon::ActivationReason reason) {
                if (reason == runsFirstItem) {
                    emit DefaultActionRequested();
                }
            });
    icon_->show();
}

CSystemTray::~CSystemTray() {
    delete menu_;
}

bool CSystemTray::Available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CSystemTray::SetMenuActions(QAction* showHide, QAction* update, QAction* scheduler,
                                 QAction* exit) {
    menu_->clear();
    // The first item is what a double-click does; it is not drawn bold.
    menu_->addAction(showHide);
    menu_->addSeparator();
    menu_->addAction(update);
    menu_->addSeparator();
    menu_->addAction(scheduler);
    menu_->addSeparator();
    menu_->addAction(exit);
}

void CSystemTray::SetTooltipText(const QString& text) {
    icon_->setToolTip(text.left(kTooltipLimit));
}

QString CSystemTray::TooltipText() const {
    return icon_->toolTip();
}

void CSystemTray::ShowNewArticlesIcon() {
    newArticles_ = true;
    icon_->setIcon(NewArticlesIcon());
}

void CSystemTray::ShowProgramIcon() {
    newArticles_ = false;
    icon_->setIcon(ProgramIcon());
}

}  // namespace kestrova
