#pragma once

#include <QMainWindow>
#include <QMap>
#include <atomic>
#include <memory>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QThread;
class QToolBar;

namespace kestrova {

class CAppCore;
class CColorizedThemeOffice2003;
class CDlgGeneral;
class CDlgLeftList;
class CDlgLeftTree;
class CDlgScheduler;
class CDlgStyleChanger;
class CSystemTray;
class CViewRight1;
class CViewRight2;
class CViewRightContainer;
class CViewRightToolBar;
class CTaskbarNotifier;
class GuiUpdateObserver;
class ReadingCommands;
struct UpdateRequest;

// The program's window: menus, toolbar, status bar, the navigation pane with the feed tree and
// the settings list, and the client area showing the article pane or a settings page. Hides
// into the notification area instead of minimising or closing.
class CMainFrame : public QMainWindow {
    Q_OBJECT

  public:
    explicit CMainFrame(CAppCore& core, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Writes the configuration and, while visible, the window layout.
    void SaveState();
    // Shows client pane 20 (articles), 21 (general), 22 (scheduler) or 23 (design).
    void SwitchRightPane(int pane);
    int CurrentPaneId() const { return currentPaneId_; }
    // Shows a text in the status bar, but only while the window is visible.
    void SetStatusText(const QString& text);
    void UpdateAllFeeds();
    void HideToTray();
    void ShowFromTray();
    void Exit();
    // Enabled states and texts of every command, as the selection and the tab allow.
    void UpdateCommandStates();
    void UpdateToolbarTexts();
    // Gives the open panes, pages and bars the texts of the language now in use. Dialogs
    // take it when they are next opened, menus when they are next shown.
    void ApplyLanguage();

    // Called on this thread when an update run has ended.
    void UpdateRunFinished(const UpdateRequest& request, int singleResult);
    // The popup about new articles, unless the user has switched popups off.
    void ShowPopup(const QString& text, int appearMs, int stayMs, int disappearMs);

    // The help menu: the maker's FAQ and support pages in the browser pane, the update check
    // and the About box.
    void ShowHelpPage(const char* path);
    void CheckForUpdates();
    bool UpdateCheckRunning() const { return updateCheck_ != nullptr; }
    void ShowAboutBox();

    bool InTray() const { return inTray_.load(); }
    void SetInTray(bool inTray) { inTray_ = inTray; }
    bool WindowShown() const { return windowShown_; }
    void SetWindowShown(bool shown) { windowShown_ = shown; }
    bool FeedTabActive() const { return feedTabActive_; }

    CDlgLeftTree* FeedTree() const { return feedTree_; }
    CViewRightContainer* ArticlePane() const { return articlePane_; }
    CViewRight1* ArticleList() const;
    CViewRight2* Browser() const;
    CViewRightToolBar* BrowserBar() const;
    CDlgLeftList* SettingsList() const { return settingsList_; }
    CDlgGeneral* GeneralPage() const { return generalPage_; }
    CDlgScheduler* SchedulerPage() const { return schedulerPage_; }
    CDlgStyleChanger* DesignPage() const { return designPage_; }
    CColorizedThemeOffice2003& Theme() const { return *theme_; }
    QDockWidget* NavigationPane() const { return navigationPane_; }
    CSystemTray* TrayIcon() const { return tray_; }
    CTaskbarNotifier* Notifier() const { return notifier_; }
    QAction* Action(int commandId) const { return actions_.value(commandId); }
    // A new command of the window, found by Action(commandId) from then on.
    QAction* AddAction(int commandId);
    ReadingCommands* Reading() const { return reading_; }
    QTabWidget* NavigationSheet() const { return navigationSheet_; }
    // The actions of the tree's context menu for the root (0), a group (1) or a feed (2);
    // null stands for a separator.
    QList<QAction*> TreeMenuActions(int itemKind) const;
    // Restores the window placement saved by an earlier run; false when there is none.
    bool RestorePlacement();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void BuildMenus();
    // The top-level menu captions in the language in use.
    void UpdateMenuTitles();
    void BuildToolBar();
    void BuildPanes();
    void BuildSettingsPages();
    void BuildTray();
    void BuildNotifier();
    void OnTabChanged(int tab);
    void OnRootShown();
    void OnArticlesShown();
    void ImportOpmlFile();
    void ShowTreeMenu(int itemKind, const QPoint& globalPosition);

    CAppCore& core_;
    std::unique_ptr<GuiUpdateObserver> observer_;
    std::unique_ptr<CColorizedThemeOffice2003> theme_;
    QMap<int, QAction*> actions_;
    QToolBar* toolBar_ = nullptr;
    QDockWidget* navigationPane_ = nullptr;
    QTabWidget* navigationSheet_ = nullptr;
    CDlgLeftTree* feedTree_ = nullptr;
    CDlgLeftList* settingsList_ = nullptr;
    CDlgGeneral* generalPage_ = nullptr;
    CDlgScheduler* schedulerPage_ = nullptr;
    CDlgStyleChanger* designPage_ = nullptr;
    QStackedWidget* clientArea_ = nullptr;
    CViewRightContainer* articlePane_ = nullptr;
    QThread* updateCheck_ = nullptr;
    CSystemTray* tray_ = nullptr;
    CTaskbarNotifier* notifier_ = nullptr;
    ReadingCommands* reading_ = nullptr;
    std::atomic<bool> inTray_{false};
    bool windowShown_ = false;
    bool feedTabActive_ = true;
    bool exiting_ = false;
    int currentPaneId_ = 20;
};

}  // namespace kestrova
