// The window's commands: their actions, the menu bar, the tree's context menu and the toolbar,
// and which of them can be used at the moment.
#include "gui/frame/main_frame.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "core/app/app_core.h"
#include "gui/article/browser_bar.h"
#include "gui/article/browser_profile.h"
#include "gui/desktop/tray_icons.h"
#include "gui/frame/opml_export_command.h"
#include "gui/frame/reading_commands.h"
#include "gui/list/article_list.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/command_ids.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

// Display texts of the commands: (command, text id, German default).
struct CommandText {
    // Command keys the action in actions_ and is 0 in kMenuTitles, where only the text is used;
    // TextId and Fallback go to Text() together, and Fallback is the German text passed along with
    // the id.
    int Command;
    long TextId;
    const char* Fallback;
};

// Every entry gets an action in BuildMenus. UpdateCommandStates resets its text on each call and
// enables it only while the feed tab is active, unless it is in that method's always-enabled list.
// Update and BrowserRefresh share a German text but have separate ids and actions.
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
    {0, 24017, "&Datei"},   {0, 24104, "B&earbeiten"}, {0, 24018, "&Ansicht"},
    {0, 24019, "&Browser"}, {0, 24020, "&Hilfe"},
};

// Icons from the desktop's theme, with the program's own picture where the theme has none.
QIcon ThemeIcon(const char* name) {
    // QIcon::fromTheme returns the second argument when the current theme has no icon of that
    // name, so no command is left without an icon.
    return QIcon::fromTheme(name, ProgramIcon());
}

}  // namespace

// The action is parented to the window, so Qt deletes it with the window. The command id is used
// twice: as the action's data and as the text id of its status tip, which has an empty fallback.
// Action(id) later finds the action through actions_, so every id must pass through here before it
// is looked up.
QAction* CMainFrame::AddAction(int commandId) {
    auto* action = new QAction(this);
    action->setData(commandId);
    action->setStatusTip(Text(commandId, ""));
    actions_.insert(commandId, action);
    return action;
}

// Only actions, icons, menus and connections are set up here; the action texts are first filled in
// by UpdateCommandStates, which is connected to each menu's aboutToShow below.
void CMainFrame::BuildMenus() {
    for (const CommandText& text : kCommandTexts) {
        AddAction(text.Command);
    }
    // These two have texts that depend on state (in tray or not, scheduler running or not), so
    // they stay out of kCommandTexts and get their texts in UpdateCommandStates.
    AddAction(command::ShowHide);
    AddAction(command::ToggleScheduler);
    // Ctrl+A belongs to the article list wherever the focus is in the window.
    QAction* selectAll = AddAction(command::SelectAll);
    selectAll->setShortcut(QKeySequence::SelectAll);
    // Adding the action to the window itself keeps its shortcut working while the focus is
    // anywhere in the window, even though it sits in no menu created here.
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
        // triggered(bool) hands the new checked state straight to setVisible (see the status bar
        // and toolbar connections), so checked means shown.
        Action(checkable)->setCheckable(true);
        Action(checkable)->setChecked(true);
    }

    // The menus start without titles; UpdateMenuTitles gives them titles by position, so the order
    // of these addMenu calls must stay File, Edit, View, Browser, Help as in kMenuTitles.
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
    // Filled once the article list is there (ReadingCommands).
    QMenu* edit = menuBar()->addMenu(QString());
    edit->setObjectName("EditMenu");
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
    for (QMenu* menu : {file, edit, view, browser, help}) {
        // Texts and enabled states are brought up to date right before any menu opens, so they
        // match the current tab, selection and language.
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
    // The checked state from triggered becomes the status bar's visibility.
    connect(Action(command::ToggleStatusBar), &QAction::triggered, statusBar(),
            &QWidget::setVisible);
    for (const int browserCommand :
         {command::BrowserBack, command::BrowserForward, command::BrowserStop,
          command::BrowserRefresh, command::BrowserHome, command::BrowserSearch,
          command::BrowserPrint, command::BrowserExternal}) {
        // Each browser command is handed on under its own id, so BrowserBar::Execute decides what
        // to do from the id alone.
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

// The menu bar's actions are the top-level menus in the order they were added. The loop stops at
// the shorter of the two lists, so a menu beyond the five titles keeps its text and nothing is
// read past the table. With 5 menus and 5 titles, i runs from 0 to 4.
void CMainFrame::UpdateMenuTitles() {
    const QList<QAction*> menus = menuBar()->actions();
    for (qsizetype i = 0; i < menus.size() && i < std::ssize(kMenuTitles); ++i) {
        menus[i]->setText(Text(kMenuTitles[i].TextId, kMenuTitles[i].Fallback));
    }
}

// Kind 0 is the root and 1 a group; any other value is treated as a feed. A nullptr entry stands
// for a separator, and ShowTreeMenu turns it into one.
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
    // The context menu reuses the window's shared actions, which get no aboutToShow refresh from
    // this menu, so their states are brought up to date before it is built.
    UpdateCommandStates();
    QMenu menu(this);
    for (QAction* action : TreeMenuActions(itemKind)) {
        if (action) {
            menu.addAction(action);
        } else {
            menu.addSeparator();
        }
    }
    // exec blocks until the menu closes. The menu lives on the stack but does not own the actions,
    // so they survive its destruction.
    menu.exec(globalPosition);
}

void CMainFrame::BuildToolBar() {
    toolBar_ = addToolBar("Toolbar");
    // QMainWindow::saveState and restoreState need an object name to record a toolbar's position
    // and visibility.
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
    // The toolbar's visibility follows the checked state of the View menu's toggle.
    connect(Action(command::ToggleToolBar), &QAction::triggered, toolBar_, &QWidget::setVisible);
}

// Tooltips go only to the ten toolbar commands. They are read with the command id as text id and
// no fallback, like the status tips in AddAction.
void CMainFrame::UpdateToolbarTexts() {
    for (const int id : {command::NewFeed, command::NewGroup, command::Properties, command::Update,
                         command::Delete, command::OpmlImport, command::Help, command::Support,
                         command::CheckUpdates, command::About}) {
        Action(id)->setToolTip(ToQString(LoadText(id)));
    }
}

// Texts are set first so a change of language shows at the next opening of a menu. Enabled states
// follow in layers: every table command follows the tab, some are narrowed by the tree's
// selection, and the always-enabled list is applied last so it overrides both. On the settings
// tab, for example, Update is greyed out while Exit and Help stay enabled.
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
    // A new feed needs a group to go into; the root has no properties; only a group or a feed can
    // be deleted.
    Action(command::NewFeed)->setEnabled(tab && feedTree_->HasGroups());
    Action(command::Properties)->setEnabled(tab && !feedTree_->RootSelected());
    Action(command::Delete)->setEnabled(tab && feedTree_->GroupOrFeedSelected());
    for (const int always : {command::Exit, command::About, command::ToggleStatusBar,
                             command::ToggleNavigation, command::ToggleToolBar, command::ShowHide,
                             command::ToggleScheduler, command::Help, command::Support}) {
        Action(always)->setEnabled(true);
    }
    for (const int history : {command::BrowserBack, command::BrowserForward}) {
        // Back and forward mirror the browser bar's own buttons, so they are only enabled when the
        // browser has history in that direction.
        Action(history)->setEnabled(tab && BrowserBar()->Button(history)->isEnabled());
    }
    // CheckForUpdates calls this method after starting its thread and again when the thread
    // finishes, so the command stays greyed out exactly while a check is running.
    Action(command::CheckUpdates)->setEnabled(tab && !UpdateCheckRunning());
    // reading_ may still be null, and it is only used when it is there.
    if (reading_) {
        reading_->UpdateStates();
    }
    ArticleList()->UpdateStarActions();
}

}  // namespace kestrova
