#include "gui/ui/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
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
#include "core/update/version_check.h"
#include "core/update/version_fetch.h"
#include "gui/desktop/new_articles_announcer.h"
#include "gui/desktop/notifier_skin.h"
#include "gui/desktop/system_tray.h"
#include "gui/desktop/taskbar_notifier.h"
#include "gui/desktop/tray_icons.h"
#include "gui/ui/about_box.h"
#include "gui/ui/article_columns.h"
#include "gui/ui/article_list.h"
#include "gui/ui/article_pane.h"
#include "gui/ui/browser_bar.h"
#include "gui/ui/browser_profile.h"
#include "gui/ui/browser_view.h"
#include "gui/ui/busy_cursor.h"
#include "gui/ui/command_ids.h"
#include "gui/ui/feed_tree.h"
#include "gui/ui/file_problem_notice.h"
#include "gui/ui/general_page.h"
#include "gui/ui/gui_update_observer.h"
#include "gui/ui/messages.h"
#include "gui/ui/office_theme.h"
#include "gui/ui/opml_export_command.h"
#include "gui/ui/qt_text.h"
#include "gui/ui/qt_translations.h"
#include "gui/ui/reading_commands.h"
#include "gui/ui/remote_content_bar.h"
#include "gui/ui/run_progress.h"
#include "gui/ui/scheduler_page.h"
#include "gui/ui/settings_keeper.h"
#include "gui/ui/settings_list.h"
#include "gui/ui/style_changer_page.h"
#include "gui/ui/window_translation.h"

namespace kestrova {
namespace {

constexpr int kArticlePane = 20;
constexpr int kLastSettingsPane = 23;
// The update check waits this long for the maker's server before it says "no new version".
constexpr int kUpdateCheckSeconds = 10;

// Display texts of the commands: (command, text id, German default).
struct CommandText {
    int Command;
    long TextId;
    const char* Fallback;
};

constexpr CommandText kCommandTexts[] = {
    {command::NewFeed, 24006, "Neuer Feed"},
    {command::NewGroup, 24007, "Neue Gruppe"},
    {command::Properties, 24001, "Eigenschaften"},
    {command::Delete, 24002, "Löschen"},
    {command::Update, 24003, "Aktualisieren"},
    {command::OpmlImport, 24008, "OPML Import"},
    {command::OpmlExport, 24021, "OPML exportieren..."},
    {command::Exit, 24009, "Beenden"},
    {command::ToggleStatusBar, 24014, "Statusleiste"},
    {command::ToggleNavigation, 24015, "Navigationsfenster"},
    {command::ToggleToolBar, 24016, "Symbolleiste"},
    {command::BrowserBack, 20001, "Zurück"},
    {command::BrowserForward, 20002, "Vorwärts"},
    {command::BrowserStop, 20003, "Abbrechen"},
    {command::BrowserRefresh, 20004, "Aktualisieren"},
    {command::BrowserHome, 20005, "Startseite"},
    {command::BrowserSearch, 20006, "Suchen"},
    {command::BrowserPrint, 20007, "Drucken"},
    {command::BrowserExternal, 20008, "Im externen Browser öffnen"},
    {command::BrowserClearData, 20010, "Browserdaten löschen"},
    {command::Help, 24010, "Online Hilfe"},
    {command::Support, 24011, "Support"},
    {command::CheckUpdates, 24012, "Updates suchen"},
    {command::About, 24013, "Info über Kestrova"},
};

// The captions of the top-level menus, in the order of the menu bar.
constexpr CommandText kMenuTitles[] = {
    {0, 24017, "&Datei"},
    {0, 24018, "&Ansicht"},
    {0, 24019, "&Browser"},
    {0, 24020, "&Hilfe"},
};

// Icons from the desktop's theme, with the program's own picture where the theme has none.
QIcon ThemeIcon(const char* name) {
    return QIcon::fromTheme(name, ProgramIcon());
}

// The program's picture inside the page's own text, for the update check: a picture from the
// web would show broken where remote pictures are blocked or the server is out of reach.
std::string ProgramPictureAddress() {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ProgramIcon().pixmap(64, 64).save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64().toStdString();
}

}  // namespace

CMainFrame::CMainFrame(CAppCore& core, QWidget* parent)
    : QMainWindow(parent),
      core_(core),
      observer_(std::make_unique<GuiUpdateObserver>(this)),
      theme_(std::make_unique<CColorizedThemeOffice2003>()) {
    setObjectName("MainFrame");
    theme_->SetColors(core_.Store.ColorBackground, core_.Store.ColorEffect);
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

QAction* CMainFrame::AddAction(int commandId) {
    auto* action = new QAction(this);
    action->setData(commandId);
    action->setStatusTip(Text(commandId, ""));
    actions_.insert(commandId, action);
    return action;
}

void CMainFrame::BuildMenus() {
    for (const CommandText& text : kCommandTexts) {
        AddAction(text.Command);
    }
    AddAction(command::ShowHide);
    AddAction(command::ToggleScheduler);
    // Ctrl+A belongs to the article list wherever the focus is in the window.
    QAction* selectAll = AddAction(command::SelectAll);
    selectAll->setShortcut(QKeySequence::SelectAll);
    addAction(selectAll);

    Action(command::NewFeed)->setIcon(ThemeIcon("document-new"));
    Action(command::NewGroup)->setIcon(ThemeIcon("folder-new"));
    Action(command::Properties)->setIcon(ThemeIcon("document-properties"));
    Action(command::Delete)->setIcon(ThemeIcon("edit-delete"));
    Action(command::Update)->setIcon(ThemeIcon("view-refresh"));
    Action(command::OpmlImport)->setIcon(ThemeIcon("document-open"));
    Action(command::OpmlExport)->setIcon(ThemeIcon("document-save-as"));
    Action(command::Exit)->setIcon(ThemeIcon("application-exit"));
    Action(command::Help)->setIcon(ThemeIcon("help-contents"));
    Action(command::Support)->setIcon(ThemeIcon("help-faq"));
    Action(command::CheckUpdates)->setIcon(ThemeIcon("system-software-update"));
    Action(command::About)->setIcon(ThemeIcon("help-about"));
    for (const int checkable :
         {command::ToggleStatusBar, command::ToggleNavigation, command::ToggleToolBar}) {
        Action(checkable)->setCheckable(true);
        Action(checkable)->setChecked(true);
    }

    QMenu* file = menuBar()->addMenu(QString());
    file->setObjectName("FileMenu");
    file->addActions({Action(command::NewFeed), Action(command::NewGroup)});
    file->addSeparator();
    file->addActions({Action(command::Properties), Action(command::Delete)});
    file->addSeparator();
    file->addActions(
        {Action(command::Update), Action(command::OpmlImport), Action(command::OpmlExport)});
    file->addSeparator();
    file->addAction(Action(command::Exit));
    QMenu* view = menuBar()->addMenu(QString());
    view->setObjectName("ViewMenu");
    view->addActions({Action(command::ToggleStatusBar), Action(command::ToggleNavigation),
                      Action(command::ToggleToolBar)});
    QMenu* browser = menuBar()->addMenu(QString());
    browser->setObjectName("BrowserMenu");
    browser->addActions({Action(command::BrowserBack), Action(command::BrowserForward),
                         Action(command::BrowserStop), Action(command::BrowserRefresh),
                         Action(command::BrowserHome), Action(command::BrowserSearch),
                         Action(command::BrowserPrint)});
    browser->addSeparator();
    browser->addAction(Action(command::BrowserExternal));
    browser->addSeparator();
    browser->addAction(Action(command::BrowserClearData));
    QMenu* help = menuBar()->addMenu(QString());
    help->setObjectName("HelpMenu");
    help->addActions(
        {Action(command::Help), Action(command::Support), Action(command::CheckUpdates)});
    help->addSeparator();
    help->addAction(Action(command::About));
    for (QMenu* menu : {file, view, browser, help}) {
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    }
    UpdateMenuTitles();

    connect(Action(command::Exit), &QAction::triggered, this, &CMainFrame::Exit);
    connect(Action(command::Update), &QAction::triggered, this, &CMainFrame::UpdateAsked);
    // The tray menu's own item: the window's command is greyed out with the settings tab,
    // but from the tray the user can always ask for the feeds.
    trayUpdate_ = new QAction(this);
    trayUpdate_->setIcon(ThemeIcon("view-refresh"));
    connect(trayUpdate_, &QAction::triggered, this, &CMainFrame::UpdateAsked);
    connect(Action(command::Delete), &QAction::triggered, this,
            [this] { feedTree_->DeleteSelection(); });
    connect(Action(command::NewFeed), &QAction::triggered, this, [this] { feedTree_->NewFeed(); });
    connect(Action(command::NewGroup), &QAction::triggered, this,
            [this] { feedTree_->NewGroup(); });
    connect(Action(command::Properties), &QAction::triggered, this,
            [this] { feedTree_->EditSelection(); });
    connect(Action(command::OpmlImport), &QAction::triggered, this, &CMainFrame::ImportOpmlFile);
    connect(Action(command::BrowserClearData), &QAction::triggered, this, [this] {
        if (AskYesNo(this, Text(19015,
                                "Sollen alle Cookies, Anmeldungen und zwischengespeicherten "
                                "Seiten des Browsers gelöscht werden?"))) {
            ClearBrowserData();
        }
    });
    connect(Action(command::OpmlExport), &QAction::triggered, this,
            [this] { ExportOpmlWithDialog(this, core_.Store, core_.ProgramDirectory); });
    connect(Action(command::ShowHide), &QAction::triggered, this, [this] {
        if (InTray()) {
            ShowFromTray();
        } else {
            HideToTray();
        }
    });
    connect(Action(command::ToggleScheduler), &QAction::triggered, this,
            [this] { core_.SetScheduler(!core_.SchedulerRunning()); });
    connect(Action(command::ToggleStatusBar), &QAction::triggered, statusBar(),
            &QWidget::setVisible);
    for (const int browserCommand :
         {command::BrowserBack, command::BrowserForward, command::BrowserStop,
          command::BrowserRefresh, command::BrowserHome, command::BrowserSearch,
          command::BrowserPrint, command::BrowserExternal}) {
        connect(Action(browserCommand), &QAction::triggered, this,
                [this, browserCommand] { BrowserBar()->Execute(browserCommand); });
    }
    connect(Action(command::Help), &QAction::triggered, this,
            [this] { ShowHelpPage("/FAQ.html"); });
    connect(Action(command::Support), &QAction::triggered, this,
            [this] { ShowHelpPage("/Support.html"); });
    connect(Action(command::CheckUpdates), &QAction::triggered, this, &CMainFrame::CheckForUpdates);
    connect(Action(command::About), &QAction::triggered, this, &CMainFrame::ShowAboutBox);
    connect(Action(command::SelectAll), &QAction::triggered, this,
            [this] { ArticleList()->SelectAll(); });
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

void CMainFrame::UpdateMenuTitles() {
    const QList<QAction*> menus = menuBar()->actions();
    for (qsizetype i = 0; i < menus.size() && i < std::ssize(kMenuTitles); ++i) {
        menus[i]->setText(Text(kMenuTitles[i].TextId, kMenuTitles[i].Fallback));
    }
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

QList<QAction*> CMainFrame::TreeMenuActions(int itemKind) const {
    QAction* const separator = nullptr;
    switch (itemKind) {
        case 0:  // the root
            return {Action(command::NewGroup),   separator,
                    Action(command::OpmlImport), separator,
                    Action(command::Update),     Action(command::MarkAllRead)};
        case 1:  // a group
            return {Action(command::NewFeed),
                    Action(command::NewGroup),
                    Action(command::Properties),
                    Action(command::Delete),
                    separator,
                    Action(command::Update),
                    Action(command::MarkGroupRead)};
        default:  // a feed
            return {Action(command::Properties), Action(command::Delete), separator,
                    Action(command::Update), Action(command::MarkFeedRead)};
    }
}

void CMainFrame::ShowTreeMenu(int itemKind, const QPoint& globalPosition) {
    UpdateCommandStates();
    QMenu menu(this);
    for (QAction* action : TreeMenuActions(itemKind)) {
        if (action) {
            menu.addAction(action);
        } else {
            menu.addSeparator();
        }
    }
    menu.exec(globalPosition);
}

void CMainFrame::BuildToolBar() {
    toolBar_ = addToolBar("Toolbar");
    toolBar_->setObjectName("ToolBar");
    toolBar_->addActions({Action(command::NewFeed), Action(command::NewGroup)});
    toolBar_->addSeparator();
    toolBar_->addActions(
        {Action(command::Properties), Action(command::Update), Action(command::Delete)});
    toolBar_->addSeparator();
    toolBar_->addAction(Action(command::OpmlImport));
    toolBar_->addSeparator();
    toolBar_->addActions(
        {Action(command::Help), Action(command::Support), Action(command::CheckUpdates)});
    toolBar_->addSeparator();
    toolBar_->addAction(Action(command::About));
    connect(Action(command::ToggleToolBar), &QAction::triggered, toolBar_, &QWidget::setVisible);
}

void CMainFrame::BuildTray() {
    if (!CSystemTray::Available()) {
        return;  // without a tray, minimising and closing behave as usual (see closeEvent)
    }
    tray_ = new CSystemTray(this);
    tray_->SetMenuActions(Action(command::ShowHide), trayUpdate_, Action(command::ToggleScheduler),
                          Action(command::Exit));
    connect(tray_, &CSystemTray::MenuAboutToShow, this, &CMainFrame::UpdateCommandStates);
    connect(tray_, &CSystemTray::DefaultActionRequested, Action(command::ShowHide),
            &QAction::trigger);
}

void CMainFrame::UpdateToolbarTexts() {
    for (const int id : {command::NewFeed, command::NewGroup, command::Properties, command::Update,
                         command::Delete, command::OpmlImport, command::Help, command::Support,
                         command::CheckUpdates, command::About}) {
        Action(id)->setToolTip(ToQString(LoadText(id)));
    }
}

void CMainFrame::UpdateCommandStates() {
    for (const CommandText& text : kCommandTexts) {
        Action(text.Command)->setText(Text(text.TextId, text.Fallback));
    }
    Action(command::ShowHide)
        ->setText(InTray() ? Text(16002, "Maximieren") : Text(16001, "Minimieren"));
    trayUpdate_->setText(Text(24003, "Aktualisieren"));
    trayUpdate_->setEnabled(true);
    Action(command::ToggleScheduler)
        ->setText(core_.SchedulerRunning() ? Text(16003, "Zeitplaner beenden")
                                           : Text(16004, "Zeitplaner starten"));

    const bool tab = feedTabActive_;
    for (const CommandText& text : kCommandTexts) {
        Action(text.Command)->setEnabled(tab);
    }
    Action(command::NewFeed)->setEnabled(tab && feedTree_->HasGroups());
    Action(command::Properties)->setEnabled(tab && !feedTree_->RootSelected());
    Action(command::Delete)->setEnabled(tab && feedTree_->GroupOrFeedSelected());
    for (const int always : {command::Exit, command::About, command::ToggleStatusBar,
                             command::ToggleNavigation, command::ToggleToolBar, command::ShowHide,
                             command::ToggleScheduler, command::Help, command::Support}) {
        Action(always)->setEnabled(true);
    }
    for (const int history : {command::BrowserBack, command::BrowserForward}) {
        Action(history)->setEnabled(tab && BrowserBar()->Button(history)->isEnabled());
    }
    Action(command::CheckUpdates)->setEnabled(tab && !UpdateCheckRunning());
    if (reading_) {
        reading_->UpdateStates();
    }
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

void CMainFrame::ShowHelpPage(const char* path) {
    // Asked for from the settings: the page shows in the browser, on the feeds' side.
    navigationSheet_->setCurrentIndex(0);
    BusyCursor busy;
    Browser()->Navigate(ToQString(DefaultMakerSite().PageUrl(path)));
}

void CMainFrame::CheckForUpdates() {
    if (updateCheck_) {
        return;  // one question to the server at a time
    }
    // The question goes out on its own thread: the window keeps painting and answering while
    // the server takes its time, under the wait cursor until the answer is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MakerSite site = DefaultMakerSite();
    auto remote = std::make_shared<std::string>();
    updateCheck_ = QThread::create(
        [site, remote] { *remote = FetchRemoteVersion(site, kUpdateCheckSeconds); });
    connect(updateCheck_, &QThread::finished, this, [this, site, remote] {
        updateCheck_->deleteLater();
        updateCheck_ = nullptr;
        QApplication::restoreOverrideCursor();
        Browser()->ShowPage(
            [remote, version = core_.Version, site](bool) {
                return ToQString(
                    BuildUpdateCheckPage(*remote, version, site, ProgramPictureAddress()));
            },
            QUrl(), false);
        UpdateCommandStates();
    });
    updateCheck_->start();
    UpdateCommandStates();
}

void CMainFrame::ShowAboutBox() {
    CAboutBox box(core_.Version, DefaultMakerSite(), this);
    box.exec();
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

void CMainFrame::BuildNotifier() {
    notifier_ = new CTaskbarNotifier(this);
    notifier_->SetSkin(NotifierSkin());
    notifier_->SetTextFont(ToQString(core_.Store.FontFace), core_.Store.FontSize * 7,
                           CTaskbarNotifier::kBold);
    // Pure white is see-through in the popup; the text is a shade darker so that it stays.
    notifier_->SetTextColor(QColor(254, 254, 254));
    // Below the picture's title band, 10 pixels in from the sides and 25 from the bottom.
    notifier_->SetTextRect(
        QRect(10, 40, notifier_->SkinWidth() - 2 * 10, notifier_->SkinHeight() - 40 - 25));
    announcer_ = new CNewArticlesAnnouncer(this);
    connect(announcer_, &CNewArticlesAnnouncer::ShowWindowRequested, this,
            &CMainFrame::ShowFromTray);
    connect(announcer_, &CNewArticlesAnnouncer::BatchReady, this, &CMainFrame::AnnounceNewArticles);
}

void CMainFrame::NoteNewArticles(std::int32_t group, std::uint32_t feedId) {
    if (group < 0 || group >= core_.Store.GroupCount()) {
        return;
    }
    const CRSSConfig& feeds = core_.Store.Group(group);
    if (const std::optional<std::size_t> feed = feeds.FindFeedById(feedId)) {
        announcer_->NoteFeed(ToQString(feeds.Feed(*feed).Desc));
    }
    feedTree_->TakeNewArticles(group, feedId);
}

void CMainFrame::FeedDelivered(int newArticles) {
    if (InTray()) {
        announcer_->CountArticles(newArticles);
    }
}

void CMainFrame::AnnounceNewArticles(int count) {
    if (!InTray()) {
        return;  // the window came back meanwhile: the tree shows the counts
    }
    ShowPopup(ToQString(NewArticlesText(count)), kPopupAppearMs, kPopupStayMs, kPopupDisappearMs);
    if (tray_) {
        tray_->ShowNewArticlesIcon();
    }
}

void CMainFrame::ShowRunSummaryPopup(const QString& text, int appearMs, int stayMs,
                                     int disappearMs) {
    if (announcer_->Announced() > 0) {
        announcer_->Flush();
        return;
    }
    // Everything came within the last few seconds: the summary tells it all at once.
    announcer_->CancelBatch();
    ShowPopup(text, appearMs, stayMs, disappearMs);
}

void CMainFrame::ShowPopup(const QString& text, int appearMs, int stayMs, int disappearMs) {
    // The update run announces its result whatever the settings say; a user who has switched
    // popups off has asked not to be interrupted by them.
    if (!core_.Store.ShowPopUps) {
        return;
    }
    if (core_.Store.DesktopNotifications &&
        announcer_->AnnounceOnDesktop(text, Text(20011, "Anzeigen"))) {
        return;
    }
    notifier_->Show(text, 1, appearMs, stayMs, disappearMs, 1);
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

void CMainFrame::HideToTray() {
    if (!tray_) {
        showMinimized();
        return;
    }
    if (!InTray()) {
        placeBeforeTray_ = feedTree_->CurrentPlace();
        articleBeforeTray_ = ArticleList()->ShownArticle();
    }
    // Hidden, the root is shown: the update runs may then bring news to every feed.
    SaveState();
    // The window manager forgets a hidden window's maximised state; it is given back on show.
    maximisedWhenHidden_ = isMaximized();
    hide();
    inTray_ = true;
}

void CMainFrame::ShowFromTray() {
    feedTree_->RebuildTree();
    // Back where the user was: the feed read from its file again, with what the update runs
    // brought meanwhile, and the article that was open.
    if (placeBeforeTray_ && feedTree_->ReturnTo(*placeBeforeTray_) && articleBeforeTray_) {
        ArticleList()->ReturnToArticle(*articleBeforeTray_);
    }
    placeBeforeTray_.reset();
    articleBeforeTray_.reset();
    if (windowShown_ && maximisedWhenHidden_) {
        showMaximized();
    } else if (windowShown_) {
        show();
    } else {
        ShowAtStart(false);  // started hidden: the first showing takes the saved placement
    }
    raise();
    activateWindow();
    windowShown_ = true;
    inTray_ = false;
    if (tray_) {
        tray_->ShowProgramIcon();
    }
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

void CMainFrame::BringToFront() {
    if (InTray() || !windowShown_) {
        ShowFromTray();
        return;
    }
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    raise();
    activateWindow();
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
    const std::vector<std::int32_t> groups = ImportOpmlGroups(core_.Store, FromQString(path));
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
}

}  // namespace kestrova
