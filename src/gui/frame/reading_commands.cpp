/*
 * Builds the reading commands on top of the main frame's actions. The constructor creates the
 * mark-read and undo helpers, registers and connects the frame's commands, then assigns keys, adds
 * pane cycling and divider commands, fills the menus, and sets texts and enabled states, in that
 * order. GoToUnread looks in the list first and then in the store for the next feed with unread
 * articles. PageOrNextUnread scrolls the page by script and calls GoToUnread once the script
 * reports the end. UpdateStates runs on each tree selection change and before any menu opens.
 */
#include "gui/frame/reading_commands.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWebEngineScript>

#include "core/app/app_core.h"
#include "core/model/unread_feeds.h"
#include "gui/article/article_page_view.h"
#include "gui/article/browser_bar.h"
#include "gui/article/browser_view.h"
#include "gui/frame/keyboard_shortcuts.h"
#include "gui/frame/main_frame.h"
#include "gui/frame/mark_read_commands.h"
#include "gui/frame/pane_cycle.h"
#include "gui/frame/pane_sizes.h"
#include "gui/frame/undo_commands.h"
#include "gui/list/article_filter_bar.h"
#include "gui/list/article_list.h"
#include "gui/list/article_pane.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/command_ids.h"
#include "gui/widgets/menu_mnemonics.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

// Commands with their own text: (command, text id).
struct ReadingText {
    int Command;
    long TextId;
};

// Retranslate sets each command's text from its TextId and its status tip from Text with the
// command number itself as id; the constructor adds each command of this table to the frame.
constexpr ReadingText kReadingTexts[] = {
    {command::MarkFeedRead, 26001},
    {command::MarkGroupRead, 26002},
    {command::MarkAllRead, 26003},
    {command::NextUnread, 26004},
    {command::PreviousUnread, 26005},
    {command::UpdateAll, 26006},
    {command::Find, 26007},
    {command::OpenLink, 26008},
    {command::OpenLinkExternal, 26009},
    {command::Shortcuts, 26010},
    {command::BlockRemoteImages, 26019},
};

// Runs in the page's own isolated world, so it works while the page's scripts stay off.
// Says whether the page was already at its end.
constexpr const char* kPageDownScript = R"(
(function() {
    var page = document.scrollingElement || document.documentElement;
    if (!page || page.scrollTop + window.innerHeight >= page.scrollHeight - 2) {
        return true;
    }
    window.scrollBy(0, Math.max(40, window.innerHeight - 40));
    return false;
})())";

}  // namespace

ReadingCommands::ReadingCommands(CMainFrame& frame, CAppCore& core)
    : QObject(&frame), frame_(frame), core_(core) {
    markRead_ = new MarkReadCommands(core, *frame.FeedTree(), *frame.ArticleList(), this);
    connect(markRead_, &MarkReadCommands::StatusText, &frame,
            [this](const QString& text) { frame_.SetStatusText(text); });
    for (const ReadingText& text : kReadingTexts) {
        frame_.AddAction(text.Command);
    }
    undo_ = new UndoCommands(frame_);
    // Marking read and the list's own undoable actions share this one UndoCommands, so an offer
    // from either replaces the other's.
    markRead_->SetUndo(undo_);
    frame_.ArticleList()->OfferUndo = [this](const QString& status, std::function<void()> undo) {
        undo_->Offer(status, std::move(undo));
    };
    // Neither action is a frame command: they get their keys in AssignKeys and appear in no menu
    // here.
    pageAction_ = new QAction(this);
    starAction_ = new QAction(this);
    connect(starAction_, &QAction::triggered, frame_.ArticleList(),
            &CViewRight1::ToggleStarOfSelected);

    connect(frame_.Action(command::MarkFeedRead), &QAction::triggered, markRead_,
            &MarkReadCommands::MarkSelectedFeedRead);
    connect(frame_.Action(command::MarkGroupRead), &QAction::triggered, markRead_,
            &MarkReadCommands::MarkSelectedGroupRead);
    connect(frame_.Action(command::MarkAllRead), &QAction::triggered, markRead_,
            &MarkReadCommands::MarkEverythingRead);
    connect(frame_.Action(command::NextUnread), &QAction::triggered, this,
            [this] { GoToUnread(true); });
    connect(frame_.Action(command::PreviousUnread), &QAction::triggered, this,
            [this] { GoToUnread(false); });
    connect(frame_.Action(command::UpdateAll), &QAction::triggered, &frame_,
            &CMainFrame::UpdateAllFeeds);
    connect(frame_.Action(command::Find), &QAction::triggered, this, [this] {
        // The search field and the list it filters are on the feeds tab: typing into
        // a hidden field would change a list the user cannot see.
        frame_.NavigationSheet()->setCurrentIndex(0);
        frame_.ArticlePane()->FilterBar->FocusSearch();
    });
    connect(frame_.Action(command::OpenLink), &QAction::triggered, this,
            [this] { frame_.ArticleList()->OpenSelectedLink(false); });
    connect(frame_.Action(command::OpenLinkExternal), &QAction::triggered, this,
            [this] { frame_.ArticleList()->OpenSelectedLink(true); });
    connect(frame_.Action(command::Shortcuts), &QAction::triggered, this,
            [this] { ShowKeyboardShortcuts(&frame_); });
    // Checked from RemoteImagesBlocked before the toggled connection exists, so this setup neither
    // calls SetRemoteImagesBlocked nor reloads the article.
    QAction* blockImages = frame_.Action(command::BlockRemoteImages);
    blockImages->setCheckable(true);
    blockImages->setChecked(RemoteImagesBlocked());
    connect(blockImages, &QAction::toggled, this, [this](bool blocked) {
        SetRemoteImagesBlocked(blocked);
        frame_.ArticleList()->ShowSelectedArticle();  // the page on screen follows at once
    });
    connect(pageAction_, &QAction::triggered, this, &ReadingCommands::PageOrNextUnread);
    connect(frame_.FeedTree(), &CDlgLeftTree::SelectionChanged, this,
            &ReadingCommands::UpdateStates);

    AssignKeys();
    // The panes in F6 order: tree, list, page, address field.
    panes_ = new PaneCycle(frame_, {frame_.FeedTree()->Tree(), frame_.ArticleList(),
                                    frame_.Browser(), frame_.BrowserBar()->AddressField()});
    paneSizes_ = new PaneSizeCommands(*frame_.ArticlePane()->Splitter(), this);
    // Runs after paneSizes_ exists, since the View menu takes its two actions.
    AddToMenus();
    // Keys work from the first moment: N goes straight to the first unread article.
    frame_.FeedTree()->Tree()->setFocus(Qt::OtherFocusReason);
    // Retranslate uses panes_, paneSizes_ and undo_, so it can only run once all three exist.
    Retranslate();
    UpdateStates();
}

// Window-wide keys go on actions added to the window itself. The reading keys are widget shortcuts
// that fire only while the list has the focus, or the tree for entries marked InTree.
void ReadingCommands::AssignKeys() {
    // Keys for the whole window.
    const struct {
        int Command;
        long TextId;
    } windowKeys[] = {
        {command::Update, 24003}, {command::UpdateAll, 26006},   {command::NewFeed, 24006},
        {command::Find, 26007},   {command::BrowserBack, 26017}, {command::BrowserForward, 26018},
    };
    for (const auto& key : windowKeys) {
        QAction* action = frame_.Action(key.Command);
        action->setShortcuts(ShortcutsOf(key.TextId));
        action->setShortcutContext(Qt::WindowShortcut);
        frame_.addAction(action);
    }
    // Plain letters, Space and Enter belong to the list and the tree: in the search field,
    // the address bar or a web page's form they are typing.
    CViewRight1* list = frame_.ArticleList();
    QWidget* tree = frame_.FeedTree()->Tree();
    const struct {
        QAction* Action;
        long TextId;
        bool InTree;
    } listKeys[] = {
        {frame_.Action(command::NextUnread), 26004, true},
        {frame_.Action(command::PreviousUnread), 26005, true},
        {pageAction_, 26016, true},
        // The article on show, also while the tree has the focus (after N, for instance).
        {starAction_, 24103, true},
        {frame_.Action(command::OpenLink), 26008, false},
        {frame_.Action(command::OpenLinkExternal), 26009, false},
    };
    for (const auto& key : listKeys) {
        key.Action->setShortcuts(ShortcutsOf(key.TextId));
        key.Action->setShortcutContext(Qt::WidgetShortcut);
        // The same action is added to both widgets; as a widget shortcut it fires from whichever
        // of them has the focus.
        list->addAction(key.Action);
        if (key.InTree) {
            tree->addAction(key.Action);
        }
    }
}

// Each menu is found by object name and left untouched when the frame has no menu of that name.
void ReadingCommands::AddToMenus() {
    if (auto* file = frame_.findChild<QMenu*>("FileMenu")) {
        QAction* before = frame_.Action(command::OpmlImport);
        // Update all goes just above the OPML import entry; the three mark-read entries go above
        // Exit, with a separator between them and Exit.
        file->insertActions(before, {frame_.Action(command::UpdateAll)});
        QAction* exit = frame_.Action(command::Exit);
        file->insertActions(
            exit, {frame_.Action(command::MarkFeedRead), frame_.Action(command::MarkGroupRead),
                   frame_.Action(command::MarkAllRead)});
        file->insertSeparator(exit);
    }
    if (auto* edit = frame_.findChild<QMenu*>("EditMenu")) {
        edit->addAction(undo_->Action());
        edit->addSeparator();
        // The star commands of the list's context menu, the same actions.
        const QList<QAction*> articleActions = frame_.ArticleList()->MenuActions();
        edit->addActions(articleActions.mid(articleActions.size() - 2));
    }
    if (auto* view = frame_.findChild<QMenu*>("ViewMenu")) {
        view->addSeparator();
        view->addActions({frame_.Action(command::NextUnread),
                          frame_.Action(command::PreviousUnread), frame_.Action(command::Find)});
        view->addSeparator();
        view->addAction(frame_.Action(command::BlockRemoteImages));
        view->addSeparator();
        view->addActions({paneSizes_->MoreForList(), paneSizes_->MoreForPage()});
    }
    if (auto* browser = frame_.findChild<QMenu*>("BrowserMenu")) {
        browser->addActions(
            {frame_.Action(command::OpenLink), frame_.Action(command::OpenLinkExternal)});
    }
    if (auto* help = frame_.findChild<QMenu*>("HelpMenu")) {
        help->insertAction(frame_.Action(command::About), frame_.Action(command::Shortcuts));
    }
    // Every menu of the frame, not only the ones filled here, refreshes texts and enabled states
    // just before it opens.
    for (QMenu* menu : frame_.findChildren<QMenu*>()) {
        connect(menu, &QMenu::aboutToShow, this, &ReadingCommands::UpdateStates);
    }
    // After the texts are set on showing: the Alt letters follow the language.
    for (const char* name : {"FileMenu", "ViewMenu", "BrowserMenu", "HelpMenu"}) {
        if (auto* menu = frame_.findChild<QMenu*>(name)) {
            GiveMnemonics(menu);
        }
    }
}

void ReadingCommands::Retranslate() {
    for (const ReadingText& text : kReadingTexts) {
        frame_.Action(text.Command)->setText(Text(text.TextId, ""));
        frame_.Action(text.Command)->setStatusTip(Text(text.Command, ""));
    }
    // Passes the call on to the helpers that keep their own texts.
    frame_.ArticlePane()->FilterBar->Retranslate();
    panes_->Retranslate();
    paneSizes_->Retranslate();
    undo_->Retranslate();
}

void ReadingCommands::UpdateStates() {
    // Opening a menu therefore also picks up a change of language.
    Retranslate();
    std::int32_t group;
    std::int32_t feed;
    // A negative value means no feed or no group is selected: a group chosen without a feed
    // disables only Mark feed read.
    frame_.FeedTree()->GetSelectedFeed(group, feed);
    // All three stay off while any tab other than the feeds tab is showing.
    const bool tab = frame_.FeedTabActive();
    frame_.Action(command::MarkFeedRead)->setEnabled(tab && feed >= 0);
    frame_.Action(command::MarkGroupRead)->setEnabled(tab && group >= 0);
    frame_.Action(command::MarkAllRead)->setEnabled(tab);
}

void ReadingCommands::GoToUnread(bool forward) {
    CViewRight1* list = frame_.ArticleList();
    CDlgLeftTree* tree = frame_.FeedTree();
    std::int32_t group;
    std::int32_t feed;
    tree->GetSelectedFeed(group, feed);
    const bool combined = tree->ShownCombination() != CDlgLeftTree::Combined::None;
    // The list is searched only when it shows one feed or a combination; with just a group
    // selected, feed is negative and the search goes straight to the store.
    if ((feed >= 0 || combined) && list->SelectNextUnread(forward)) {
        return;
    }
    if (combined && group < 0) {
        return;  // the list held every feed's articles: none is left
    }
    // Searched in the store from the current position, so feeds not on screen count as well;
    // without a result nothing changes.
    const std::optional<FeedPosition> next =
        NextFeedWithUnread(core_.Store, FeedPosition{group, feed}, forward);
    if (!next) {
        return;
    }
    // When the search lands on the feed already selected, the tree stays as it is and only the
    // list selection below moves.
    if (!(*next == FeedPosition{group, feed})) {
        // The tree selects by feed ID, so the store's index is turned into an ID through a
        // snapshot; if there is no snapshot or the selection fails, the method stops before
        // switching panes.
        const std::optional<FeedSnapshot> snapshot =
            core_.Store.Snapshot(next->Group, static_cast<std::size_t>(next->Feed));
        if (!snapshot || !tree->SelectFeed(next->Group, snapshot->Feed.ID)) {
            return;
        }
    }
    // Runs after either branch, so the same list step follows a changed tree selection and an
    // unchanged one.
    frame_.SwitchRightPane(20);
    list->SelectFirstUnread(forward);
}

void ReadingCommands::PageOrNextUnread() {
    QPointer<ReadingCommands> self(this);
    // The script's answer arrives later; the QPointer tells whether this object still exists by
    // then.
    frame_.Browser()->page()->runJavaScript(kPageDownScript, QWebEngineScript::ApplicationWorld,
                                            [self](const QVariant& atEnd) {
                                                // An invalid result counts like true, so Space then
                                                // moves on to the next unread article instead of
                                                // doing nothing.
                                                if (self && (!atEnd.isValid() || atEnd.toBool())) {
                                                    self->GoToUnread(true);
                                                }
                                            });
}

}  // namespace kestrova
