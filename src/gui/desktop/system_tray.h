#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace kestrova {

// The notification-area icon: the program's picture or the new-articles picture, a tooltip
// and a menu whose items are the main window's commands.
class CSystemTray : public QObject {
    Q_OBJECT

  public:
    explicit CSystemTray(QObject* parent = nullptr);
    ~CSystemTray() override;

    static bool Available();

    // The menu, in order: show/hide (what a double-click does), update, scheduler, exit.
    void SetMenuActions(QAction* showHide, QAction* update, QAction* scheduler, QAction* exit);
    QMenu* Menu() const { return menu_; }
    void SetTooltipText(const QString& text);
    QString TooltipText() const;
    void ShowNewArticlesIcon();
    void ShowProgramIcon();
    bool ShowsNewArticlesIcon() const { return newArticles_; }

  signals:
    // The icon was double-clicked: the menu's first item should run.
    void DefaultActionRequested();
    // The menu is about to be shown: refresh the texts and enabled states of its items.
    void MenuAboutToShow();

  private:
    QSystemTrayIcon* icon_;
    QMenu* menu_;
    bool newArticles_ = false;
};

}  // namespace kestrova
