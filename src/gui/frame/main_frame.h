#pragma once

#include <QMainWindow>
#include <QMap>
#include <atomic>
#include <memory>
#include <optional>

#include "core/model/subscription_model.h"
#include "gui/tree/feed_tree.h"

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
class CFileProblemNotice;
class CRunProgress;
class CSystemTray;
class CViewRight1;
class CViewRight2;
class CViewRightContainer;
class CViewRightToolBar;
class CTaskbarNotifier;
class CNewArticlesAnnouncer;
class GuiUpdateObserver;
class SettingsKeeper;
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

    // Writes the configuration and, while visible, the window layout. False when the
    // configuration could not be written (the user is told; the store keeps everything).
    bool SaveState();
    // Shows client pane 20 (articles), 21 (general), 22 (scheduler) or 23 (design).
    void SwitchRightPane(int pane);
    int CurrentPaneId() const { return currentPaneId_; }
    // Shows a text in the status bar's own part, but only while the window is visible. The
    // prompts of menu items and buttons cover it only while the pointer is over them.
    void SetStatusText(const QString& text);
    QString StatusText() const;
    void UpdateAllFeeds();
    void HideToTray();
    void ShowFromTray();
    // The first showing at start-up: the saved placement, or maximised when there is none
    // or the user starts for the first time.
    void ShowAtStart(bool firstStart);
    // Another start of the program asked for the window: shown from the tray or brought up.
    void BringToFront();
    void Exit();
    // The session ends (log-out, SIGTERM, SIGHUP): save, then end the process even though
    // the close box would only hide into the tray.
    void EndSession();
    // The program is ending: closing the window ends it instead of hiding into the tray.
    bool Exiting() const { return exiting_; }
    // Enabled states and texts of every command, as the selection and the tab allow.
    void UpdateCommandStates();
    void UpdateToolbarTexts();
    // Gives the open panes, pages and bars the texts of the language now in use. Dialogs
    // take it when they are next opened, menus when they are next shown.
    void ApplyLanguage();

    // Called on this thread when an update run has ended.
    void UpdateRunFinished(const UpdateRequest& request, int singleResult);
    // "done / total" with a small bar in the status bar while a run is active.
    void ShowRunProgress(int done, int total);
    CRunProgress* RunProgress() const { return runProgress_; }
    // The popup about new articles, unless the user has switched popups off; the desktop's
    // notification instead when the user chose that and the desktop has the service.
    void ShowPopup(const QString& text, int appearMs, int stayMs, int disappearMs);
    // An update run merged new articles into this feed.
    void NoteNewArticles(std::int32_t group, std::uint32_t feedId);
    // A feed of a group or all-groups run ended with this many new articles: while the window
    // is hidden they are announced a few seconds later, together with those of other feeds.
    void FeedDelivered(int newArticles);
    // The popup closing a run while the window is hidden; left out when the run's new
    // articles were announced as they came (what was still waiting is announced now).
    void ShowRunSummaryPopup(const QString& text, int appearMs, int stayMs, int disappearMs);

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
    CNewArticlesAnnouncer* Announcer() const { return announcer_; }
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

    QSize sizeHint() const override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    // "Aktualisieren" from the menu, the toolbar or the tray: the selection, or all feeds.
    void UpdateAsked();
    void ShowTreeMenu(int itemKind, const QPoint& globalPosition);
    void ShowWindow();
    void AnnounceNewArticles(int count);
    // Every change of a setting, of the tree's open groups and of the layout is written soon.
    void KeepSettings();
    // The window's size, place and bars (with `placement`) and the list's column widths.
    void SaveLayout(bool placement);
    // The window is on the screen as the user placed it: not hidden, not minimised.
    bool PlacementShown() const;
    void NoteLayoutChange();

    CAppCore& core_;
    std::unique_ptr<GuiUpdateObserver> observer_;
    std::unique_ptr<CColorizedThemeOffice2003> theme_;
    QMap<int, QAction*> actions_;
    QToolBar* toolBar_ = nullptr;
    // "Aktualisieren" of the tray menu: usable whatever the window shows.
    QAction* trayUpdate_ = nullptr;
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
    CRunProgress* runProgress_ = nullptr;
    CNewArticlesAnnouncer* announcer_ = nullptr;
    QLabel* statusText_ = nullptr;
    CFileProblemNotice* fileProblems_ = nullptr;
    ReadingCommands* reading_ = nullptr;
    SettingsKeeper* keeper_ = nullptr;
    // What the window showed when it went into the tray, shown again when it comes back.
    std::optional<TreePlace> placeBeforeTray_;
    std::optional<CRSSFeed> articleBeforeTray_;
    std::atomic<bool> inTray_{false};
    bool windowShown_ = false;
    bool feedTabActive_ = true;
    bool exiting_ = false;
    bool maximisedWhenHidden_ = false;
    int currentPaneId_ = 20;
};

}  // namespace kestrova
