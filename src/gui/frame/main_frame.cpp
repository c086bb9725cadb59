#include "gui/frame/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include "core/app/app_core.h"
#include "core/app/autostart_entry.h"
#include "core/app/welcome_page.h"
#include "core/fetch/feed_downloader.h"
#include "core/lang/composed_texts.h"
#include "core/model/file_problems.h"
#include "core/model/file_utils.h"
#include "core/opml/opml_import.h"
#include "core/opml/opml_restore.h"
#include "core/update/maker_site.h"
#include "gui/article/browser_bar.h"
#include "gui/article/browser_profile.h"
#include "gui/article/browser_view.h"
#include "gui/article/remote_content_bar.h"
#include "gui/desktop/color_scheme_portal.h"
#include "gui/desktop/new_articles_announcer.h"
#include "gui/desktop/system_tray.h"
#include "gui/desktop/taskbar_notifier.h"
#include "gui/desktop/tray_icons.h"
#include "gui/dialogs/file_problem_notice.h"
#include "gui/frame/gui_update_observer.h"
#include "gui/frame/opml_export_command.h"
#include "gui/frame/reading_commands.h"
#include "gui/frame/run_progress.h"
#include "gui/list/article_columns.h"
#include "gui/list/article_list.h"
#include "gui/list/article_pane.h"
#include "gui/settings/general_page.h"
#include "gui/settings/scheduler_page.h"
#include "gui/settings/settings_keeper.h"
#include "gui/settings/settings_list.h"
#include "gui/settings/style_changer_page.h"
#include "gui/theme/office_theme.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/busy_cursor.h"
#include "gui/widgets/command_ids.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/qt_translations.h"
#include "gui/widgets/window_translation.h"

namespace kestrova {
namespace {

constexpr int kArticlePane = 20;
constexpr int kLastSettingsPane = 23;

}  // namespace

CMainFrame::CMainFrame(CAppCore& core, QWidget* parent)
    : QMainWindow(parent),
      core_(core),
      observer_(std::make_unique<GuiUpdateObserver>(this)),
      theme_(std::make_unique<CColorizedThemeOffice2003>()) {
    setObjectName("MainFrame");
    theme_->SetColors(core_.Store.ColorBackground, core_.Store.ColorEffect);
    connect(new CColorSchemePortal(this), &CColorSchemePortal::PreferenceChanged, this,
            [this](ColorSchemePreference preference) { theme_->FollowDesktop(preference); });
    setWindowTitle(Text(11001, "Kestrova"));
    setWindowIcon(ProgramIcon());
    ApplyQtTranslations();
    keeper_ = new SettingsKeeper([this] { feedTree_->SaveSubscriptions(); },
                                 [this] { SaveLayout(PlacementShown()); }, this);
    BuildMenus();
    BuildPanes();
    BuildToolBar();
    BuildTray();
    BuildNotifier();
    reading_ = new ReadingCommands(*this, core_);
    statusBar()->setObjectName("StatusBar");
    // A part of its own: a prompt shown while the pointer rests on a menu item or a button
    // covers it for that time only, instead of wiping it.
    statusText_ = new QLabel(statusBar());
    statusText_->setObjectName("StatusText");
    statusBar()->addWidget(statusText_, 1);
    runProgress_ = new CRunProgress(statusBar());
    statusBar()->addPermanentWidget(runProgress_);
    fileProblems_ =
        new CFileProblemNotice(this, [this](const QString& text) { SetStatusText(text); });
    // A damaged configuration was found while starting: say so as soon as the loop runs.
    QTimer::singleShot(0, fileProblems_, &CFileProblemNotice::Check);
    // Kept outside the configuration file: the transfers an update run keeps going at once.
    core_.Runner.SetConcurrency(QSettings().value("Update/Concurrency", 0).toInt());
    UpdateToolbarTexts();
    UpdateCommandStates();
    core_.Runner.SetObserver(observer_.get());
    KeepSettings();
    // The session manager asks for the data first and then quits the application, which
    // closes the window: that close must end the program, not hide it into the tray.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        SaveState();
        exiting_ = true;
    });
}

CMainFrame::~CMainFrame() {
    if (updateCheck_) {
        updateCheck_->wait();  // bounded by the check's own time-out
        delete updateCheck_;
        QApplication::restoreOverrideCursor();
    }
    // The worker may still report; it must never reach a window that is gone.
    core_.Runner.SetExiting();
    core_.Runner.Wait();
    core_.Runner.SetObserver(nullptr);
}

void CMainFrame::BuildPanes() {
    navigationPane_ = new QDockWidget(this);
    navigationPane_->setObjectName("NavigationPane");
    navigationPane_->setWindowTitle(Text(24015, "Navigationsfenster"));
    navigationSheet_ = new QTabWidget(navigationPane_);
    navigationSheet_->setObjectName("NavigationSheet");
    feedTree_ = new CDlgLeftTree(core_, navigationSheet_);
    navigationSheet_->addTab(feedTree_, Text(25001, "RSS Feeds"));
    settingsList_ = new CDlgLeftList(navigationSheet_);
    navigationSheet_->addTab(settingsList_, Text(25002, "Einstellungen"));
    connect(settingsList_, &CDlgLeftList::PaneRequested, this, &CMainFrame::SwitchRightPane);
    navigationPane_->setWidget(navigationSheet_);
    navigationPane_->resize(277, 200);
    addDockWidget(Qt::LeftDockWidgetArea, navigationPane_);
    connect(navigationSheet_, &QTabWidget::currentChanged, this, &CMainFrame::OnTabChanged);
    // Only the user's choice in the menu shows or hides the pane. The check mark follows the
    // pane, but not while the window itself is minimised or hidden: the pane disappears with
    // it then without having been closed.
    connect(Action(command::ToggleNavigation), &QAction::triggered, navigationPane_,
            &QWidget::setVisible);
    connect(navigationPane_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (isVisible() && !isMinimized() && !InTray()) {
            Action(command::ToggleNavigation)->setChecked(visible);
        }
    });

    clientArea_ = new QStackedWidget(this);
    articlePane_ = new CViewRightContainer(core_, clientArea_);
    ArticleList()->SetPartners(feedTree_, Browser());
    connect(Browser(), &CViewRight2::StatusText, this, &CMainFrame::SetStatusText);
    for (const int history : {command::BrowserBack, command::BrowserForward}) {
        connect(BrowserBar()->Button(history), &QAction::enabledChanged, this,
                [this, history](bool enabled) {
                    Action(history)->setEnabled(feedTabActive_ && enabled);
                });
    }
    clientArea_->addWidget(articlePane_);
    BuildSettingsPages();
    setCentralWidget(clientArea_);

    connect(feedTree_, &CDlgLeftTree::RootShown, this, &CMainFrame::OnRootShown);
    connect(feedTree_, &CDlgLeftTree::ArticlesShown, this, &CMainFrame::OnArticlesShown);
    connect(feedTree_, &CDlgLeftTree::ArticlesAddedAtTop, this,
            [this](std::size_t count) { ArticleList()->RefillAfterNewArticles(count); });
    connect(feedTree_, &CDlgLeftTree::StatusText, this, &CMainFrame::SetStatusText);
    connect(feedTree_, &CDlgLeftTree::TitleChanged, this,
            [this](const QString& text) { setWindowTitle("Kestrova - " + text); });
    connect(feedTree_, &CDlgLeftTree::SelectionChanged, this, &CMainFrame::UpdateCommandStates);
    connect(feedTree_, &CDlgLeftTree::ContextMenuRequested, this, &CMainFrame::ShowTreeMenu);
    // The tree chose its first item before anyone listened; the welcome page belongs there.
    if (feedTree_->RootSelected()) {
        OnRootShown();
    }
}

CViewRight1* CMainFrame::ArticleList() const {
    return articlePane_->TopPane;
}

CViewRight2* CMainFrame::Browser() const {
    return articlePane_->BottomPane->BottomPane;
}

CViewRightToolBar* CMainFrame::BrowserBar() const {
    return articlePane_->BottomPane->TopPane;
}

// The settings pages follow the article pane in the client area, in the order of their pane
// numbers (21, 22, 23).
void CMainFrame::BuildSettingsPages() {
    generalPage_ = new CDlgGeneral(core_, clientArea_);
    schedulerPage_ = new CDlgScheduler(core_, clientArea_);
    designPage_ = new CDlgStyleChanger(core_.Store, *theme_, clientArea_);
    for (QWidget* page :
         {static_cast<QWidget*>(generalPage_), static_cast<QWidget*>(schedulerPage_),
          static_cast<QWidget*>(designPage_)}) {
        page->setAutoFillBackground(true);
        clientArea_->addWidget(page);
    }
    connect(generalPage_, &CDlgGeneral::LanguageChanged, this, &CMainFrame::ApplyLanguage);
}

void CMainFrame::ApplyLanguage() {
    ApplyQtTranslations();
    UpdateMenuTitles();
    TranslateWindow(generalPage_, CDlgGeneral::kSection);
    TranslateWindow(schedulerPage_, CDlgScheduler::kSection);
    TranslateWindow(designPage_, CDlgStyleChanger::kSection);
    feedTree_->ApplyLanguage();
    TranslateWindow(settingsList_, CDlgLeftList::kSection);
    UpdateToolbarTexts();
    BrowserBar()->Retranslate();
    articlePane_->BottomPane->RemoteBar->Retranslate();
    ArticleList()->Retranslate();
    designPage_->Retranslate();
    // The welcome, article or update-check page on show, in the new language; the root's
    // welcome page also when the browser is still on its way to it.
    if (!Browser()->RebuildPage() && feedTree_->RootSelected()) {
        OnRootShown();
    }
    navigationSheet_->setTabText(0, Text(25001, "RSS Feeds"));
    navigationSheet_->setTabText(1, Text(25002, "Einstellungen"));
    navigationPane_->setWindowTitle(Text(24015, "Navigationsfenster"));
    // Menu texts are set whenever a menu is shown; the prompts in the status bar are not.
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        it.value()->setStatusTip(Text(it.key(), ""));
    }
    reading_->Retranslate();
    UpdateCommandStates();
}

void CMainFrame::OnTabChanged(int tab) {
    if (tab == 0) {
        if (windowShown_) {
            SwitchRightPane(kArticlePane);
        }
        feedTabActive_ = true;
    } else {
        feedTabActive_ = false;
    }
    UpdateCommandStates();
}

void CMainFrame::SwitchRightPane(int pane) {
    if (pane < kArticlePane || pane > kLastSettingsPane || pane == currentPaneId_) {
        return;
    }
    clientArea_->setCurrentIndex(pane - kArticlePane);
    currentPaneId_ = pane;
}

void CMainFrame::OnRootShown() {
    ArticleList()->Clear();
    // Built anew when the language or the colours change.
    Browser()->ShowPage(
        [this](bool) {
            const bool loginStartOn = core_.Store.AutoStart && AutostartEntryExists();
            return ToQString(BuildWelcomePage(DefaultMakerSite(), loginStartOn));
        },
        QUrl(), false);
}

void CMainFrame::OnArticlesShown() {
    // An empty page of our own rather than a navigation to "about:blank": it takes the place
    // of what was shown, so the article clicked next cannot be overtaken by it.
    Browser()->ShowHtml(QString());
    ArticleList()->Refill();
}

void CMainFrame::SetStatusText(const QString& text) {
    if (windowShown_ && !InTray()) {
        statusText_->setText(text);
    }
}

QString CMainFrame::StatusText() const {
    return statusText_->text();
}

void CMainFrame::UpdateAsked() {
    // With the tree out of sight (hidden in the tray, or the settings tab shown) there is no
    // selection to go by: all feeds.
    if (InTray() || !feedTabActive_) {
        UpdateAllFeeds();
    } else {
        feedTree_->UpdateSelection();
    }
}

void CMainFrame::UpdateAllFeeds() {
    feedTree_->RequestRun(UpdateRequest::AllGroupsRun(false));
}

void CMainFrame::ShowRunProgress(int done, int total) {
    runProgress_->ShowProgress(done, total);
}

void CMainFrame::UpdateRunFinished(const UpdateRequest& request, int singleResult) {
    runProgress_->hide();
    announcer_->Forget();  // a run that announced nothing leaves nothing for the next
    if (!request.AllGroups && !request.WholeGroup) {
        feedTree_->SingleFeedUpdateFinished(request, singleResult);
    }
}

bool CMainFrame::SaveState() {
    feedTree_->SelectRoot();
    feedTree_->StoreExpandState();
    const bool saved = core_.SaveConfiguration();
    SaveLayout(!InTray());
    keeper_->Saved();
    return saved;
}

void CMainFrame::KeepSettings() {
    connect(generalPage_, &CDlgGeneral::SettingsChanged, keeper_,
            &SettingsKeeper::ConfigurationChanged);
    connect(schedulerPage_, &CDlgScheduler::SettingsChanged, keeper_,
            &SettingsKeeper::ConfigurationChanged);
    connect(designPage_, &CDlgStyleChanger::SettingsChanged, keeper_,
            &SettingsKeeper::ConfigurationChanged);
    connect(feedTree_, &CDlgLeftTree::ExpandStateChanged, keeper_,
            &SettingsKeeper::ConfigurationChanged);
    // The list's height is a setting of the configuration file.
    connect(articlePane_->Splitter(), &QSplitter::splitterMoved, keeper_,
            &SettingsKeeper::ConfigurationChanged);
    connect(ArticleList(), &CViewRight1::ColumnWidthsChanged, keeper_,
            &SettingsKeeper::LayoutChanged);
    // The bars: docked elsewhere, floated, resized, shown or hidden.
    for (QWidget* bar : {static_cast<QWidget*>(navigationPane_), static_cast<QWidget*>(toolBar_)}) {
        bar->installEventFilter(this);
    }
    connect(navigationPane_, &QDockWidget::dockLocationChanged, this,
            &CMainFrame::NoteLayoutChange);
    connect(navigationPane_, &QDockWidget::topLevelChanged, this, &CMainFrame::NoteLayoutChange);
    connect(toolBar_, &QToolBar::topLevelChanged, this, &CMainFrame::NoteLayoutChange);
}

bool CMainFrame::PlacementShown() const {
    return windowShown_ && isVisible() && !isMinimized() && !InTray();
}

void CMainFrame::NoteLayoutChange() {
    if (PlacementShown()) {
        keeper_->LayoutChanged();
    }
}

void CMainFrame::SaveLayout(bool placement) {
    if (placement) {
        QSettings settings;
        settings.setValue("MainWindow/Geometry", saveGeometry());
        settings.setValue("MainWindow/State", saveState());
    }
    if (ArticleList()->ColumnsSetByUser()) {
        SaveArticleColumnWidths(ArticleList()->ColumnWidths());
    }
}

bool CMainFrame::RestorePlacement() {
    QSettings settings;
    if (!settings.contains("MainWindow/Geometry")) {
        return false;
    }
    restoreGeometry(settings.value("MainWindow/Geometry").toByteArray());
    restoreState(settings.value("MainWindow/State").toByteArray());
    return true;
}

void CMainFrame::ShowAtStart(bool firstStart) {
    windowShown_ = true;
    if (firstStart || !RestorePlacement()) {
        showMaximized();
    } else {
        show();
    }
}

QSize CMainFrame::sizeHint() const {
    // The size a window without a saved placement gets, and keeps when un-maximised: most of
    // the screen (the toolkit cuts it to two thirds), never the height of the few rows the
    // panes would ask for.
    return screen()->availableGeometry().size() * 4 / 5;
}

void CMainFrame::EndSession() {
    SaveState();
    exiting_ = true;
    close();
    // quit() would first ask every top-level window to close, and one that refuses keeps
    // the process alive; the session is ending whatever a window thinks.
    QCoreApplication::exit(0);
}

void CMainFrame::Exit() {
    // Ending now would lose what only memory holds; the user may free the disk and try again.
    if (!SaveState()) {
        TakeFileProblems();
        if (!AskYesNo(this,
                      ToQString(FormatLoadedText(
                          19203,
                          "%s konnte nicht gespeichert werden. Beim Beenden gehen die "
                          "Änderungen an Feeds, Gruppen und Einstellungen verloren. Trotzdem "
                          "beenden?",
                          {core_.ConfigPath()})),
                      true)) {
            return;
        }
    }
    core_.SetScheduler(false);
    core_.Runner.SetExiting();
    SaveState();
    RemoveFileIfExists(core_.Downloader.TempPath());
    exiting_ = true;
    close();
    QCoreApplication::exit(0);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (exiting_) {
        event->accept();
        return;
    }
    if (tray_) {
        // The close box hides into the notification area; the program goes on updating.
        event->ignore();
        HideToTray();
        return;
    }
    // Without a notification area, hiding would leave no way back: close means exit.
    event->ignore();
    Exit();
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_) {
        // The window comes back from the tray as it was before: maximised or not.
        const Qt::WindowStates before =
            static_cast<QWindowStateChangeEvent*>(event)->oldState() & ~Qt::WindowMinimized;
        // After the state change has been handled; hiding inside it confuses some window managers.
        QTimer::singleShot(0, this, [this, before] {
            setWindowState(before);
            HideToTray();
        });
    } else if (event->type() == QEvent::WindowStateChange && !isMinimized() && isVisible()) {
        inTray_ = false;
        NoteLayoutChange();  // maximised or back to its own size
    }
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    NoteLayoutChange();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    NoteLayoutChange();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            NoteLayoutChange();
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::ImportOpmlFile() {
    const QString path = QFileDialog::getOpenFileName(
        this, QString(), ToQString(core_.ProgramDirectory),
        Text(17001, "OPML Dateien (*.opml)|*.opml||").section('|', 0, 0) + ";;*");
    if (path.isEmpty()) {
        return;
    }
    std::size_t notImported = 0;
    const std::vector<std::int32_t> groups =
        ImportOpmlGroups(core_.Store, FromQString(path), &notImported);
    if (groups.empty()) {
        ShowMessage(this, Text(19007, "Fehler beim Importieren der OPML Datei."));
        return;
    }
    for (const std::int32_t group : groups) {
        core_.Store.Group(group).Expanded = true;  // what was imported is shown open
    }
    feedTree_->RebuildTree();
    feedTree_->SaveSubscriptions();
    feedTree_->RequestRun(groups.size() == 1 ? UpdateRequest::GroupRun(groups.front())
                                             : UpdateRequest::AllGroupsRun(true));
    UpdateCommandStates();
    // What fits is imported and shown; the feeds left out are told all the same.
    if (notImported > 0) {
        ShowMessage(this, ToQString(FeedsNotImportedText(notImported)));
    }
}

}  // namespace kestrova
