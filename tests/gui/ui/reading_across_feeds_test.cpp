// Reading across feeds. Starred articles: the S key, the list's context menu and the Edit menu
// star and unstar the chosen articles, the list shows a star, the mark reaches the feed's file,
// and a starred article is deleted only after the user agreed. Combined lists: a group, the
// unread and the starred articles of every feed, with a feed column, read and marked as one
// feed's list is, the marks landing in each article's own feed file.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "core/app/app_core.h"
#include "core/model/article_store.h"
#include "gui/frame/main_frame.h"
#include "gui/list/article_list.h"
#include "gui/list/article_list_model.h"
#include "gui/tree/feed_tree.h"
#include "gui/tree/feed_tree_delegate.h"
#include "support/gui_test_main.h"
#include "support/test_support.h"

using namespace kestrova;

namespace {

// One group, Nachrichten, holds two feeds, Technik and Welt, each with no unread article. The
// tests find each feed's articles in a file named from the group and the feed's Desc, as
// NachrichtenTechnik.config.
constexpr const char* kConfig =
    "<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded>"
    "<FeedList Link=\"http://127.0.0.1:9/a\" Desc=\"Technik\" LastCheck=\"\" Unread=\"0\" "
    "ID=\"1\"/>"
    "<FeedList Link=\"http://127.0.0.1:9/b\" Desc=\"Welt\" LastCheck=\"\" Unread=\"0\" ID=\"2\"/>"
    "</Group1></GroupList><Settings Schedule=\"false\"/></Kestrova>";

// Builds an article that is read and has no star unless told otherwise. Description and link are
// made from the title, so each title gives its own text and link; for example "A1" gets the
// description "Text of A1" and a link ending in A1.
CRSSFeed Article(const std::string& title, bool starred = false, bool read = true) {
    CRSSFeed article;
    article.Title = title;
    article.Date = "01 DEC 2026 10:00:00";
    article.Description = "Text of " + title;
    article.Link = "http://127.0.0.1:9/" + title;
    article.Readed = read;
    article.Starred = starred;
    return article;
}

// The same article, left unread; Unread("A1", true) is unread and starred.
CRSSFeed Unread(const std::string& title, bool starred = false) {
    return Article(title, starred, false);
}

// Searches the whole tree, not only the top-level items, and takes the first item whose first
// column begins with the text. So "Welt" also finds "Welt (1)" while the label carries a count.
// Returns null when nothing matches.
QTreeWidgetItem* ItemStartingWith(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

// Every slot runs against a fresh data directory, core and main window, made in init and dropped
// in cleanup. No test sees another's files, marks or pending question watcher.
class ReadingAcrossFeedsTest : public QObject {
    Q_OBJECT

  private slots:
    // The configuration is written before the core starts, because Start reads it from the data
    // directory.
    void init() {
        data_ = std::make_unique<test::TempDir>();
        test::WriteTextFile(data_->File("Kestrova.config"), kConfig);
        core_ = std::make_unique<CAppCore>();
        StartupOptions options;
        options.DataDirectory = data_->Path();
        options.LanguageFolder = data_->Path();  // no language files: the German texts
        // When startup fails, the test stops here instead of driving a window that has no feeds.
        QCOMPARE(core_->Start(options), StartupResult::Started);
        frame_ = std::make_unique<CMainFrame>(*core_);
        frame_->SetWindowShown(true);
        frame_->resize(1000, 700);
        frame_->show();
        // Key clicks sent through Focused need a window that is exposed and then active. Without
        // these waits, the first key of a test can reach no widget.
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
        // Keys go where the user's would: to the widget with the focus of the active window.
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get(), 5000));
    }

    // The question watcher is stopped first, so a pending tick cannot look for a box while the
    // window is taken down. The window goes before the core it was built on, and the directory
    // goes last.
    void cleanup() {
        questionWatch_.stop();
        frame_.reset();
        core_.reset();
        data_.reset();
    }

    // Row 1 is the chosen row, so row 0, left without a star, shows that S acts only on the
    // selection.
    void theSKeyStarsAndUnstarsAndTheMarkReachesTheFile() {
        ShowTechnik({Article("A0"), Article("A1")});
        ClickRow(1);
        QVERIFY(!Starred(1));
        QVERIFY(StarPicture(1).isNull());

        QTest::keyClick(Focused(), Qt::Key_S);
        QVERIFY(Starred(1));
        // The star shows in the list as a picture in the second column; before the star there is
        // no picture.
        QVERIFY(!StarPicture(1).isNull());
        QVERIFY(!Starred(0));
        MoveOnAndBack();
        // In file order: A0 without a star, A1 with one, read back after MoveOnAndBack wrote the
        // list.
        QCOMPARE(StoredStars(), (std::vector<bool>{false, true}));

        ClickRow(1);
        QTest::keyClick(Focused(), Qt::Key_S);
        QVERIFY(!Starred(1));
        MoveOnAndBack();
        QCOMPARE(StoredStars(), (std::vector<bool>{false, false}));
        // Without a star the file is as earlier versions wrote it.
        QCOMPARE(test::ReadTextFile(data_->File("NachrichtenTechnik.config")).find("Starred"),
                 std::string::npos);
    }

    // filter is case sensitive, so "Markier" keeps "Markieren" and "Markierung entfernen" but
    // drops "Als ungelesen markieren". Each row offers only the one of the two that applies to it:
    // the unstarred A0 offers Markieren, the starred A1 offers the removal.
    void theContextMenuOffersTheEntryThatApplies() {
        ShowTechnik({Article("A0"), Article("A1", true)});
        ClickRow(0);
        QCOMPARE(EnabledEntriesOfContextMenu(0).filter("Markier"), QStringList{"Markieren"});
        ChooseFromContextMenu(0, "Markieren");
        QVERIFY(Starred(0));
        ClickRow(1);
        QCOMPARE(EnabledEntriesOfContextMenu(1).filter("Markier"),
                 QStringList{"Markierung entfernen"});
        ChooseFromContextMenu(1, "Markierung entfernen");
        QVERIFY(!Starred(1));
        MoveOnAndBack();
        // A0 is now starred and A1 no longer, as the file shows once the list was written.
        QCOMPARE(StoredStars(), (std::vector<bool>{true, false}));
    }

    void theEditMenuOfTheMenuBarStarsTheSelection() {
        ShowTechnik({Article("A0"), Article("A1")});
        ClickRow(1);
        auto* edit = frame_->findChild<QMenu*>("EditMenu");
        QVERIFY(edit);
        QVERIFY(frame_->menuBar()->actions().contains(edit->menuAction()));
        // The signal is emitted by hand instead of opening the menu, so whatever is connected to
        // it can set which entries are enabled before they are checked.
        emit edit->aboutToShow();
        QAction* star = EntryOf(edit, "Markieren");
        QVERIFY(star && star->isEnabled());
        QVERIFY(!EntryOf(edit, "Markierung entfernen")->isEnabled());
        star->trigger();
        QVERIFY(Starred(1));
    }

    // A1 is the starred article, so the question decides what happens to it, while the unstarred
    // A0 later goes at once.
    void deletingAStarredArticleAsksFirst() {
        ShowTechnik({Article("A0"), Article("A1", true), Article("A2")});
        ClickRow(1);
        AnswerNextQuestion(QMessageBox::No);
        QTest::keyClick(Focused(), Qt::Key_Delete);
        QVERIFY(asked_);
        // Answered No: the list keeps all three rows and the store still holds A1 as active.
        QCOMPARE(List()->Model()->rowCount(), 3);
        QVERIFY(core_->Store.Articles[1].Active);

        AnswerNextQuestion(QMessageBox::Yes);
        QTest::keyClick(Focused(), Qt::Key_Delete);
        QVERIFY(asked_);
        QCOMPARE(List()->Model()->rowCount(), 2);
        // The store keeps the deleted article at its index with Active cleared, so Articles[1]
        // still names A1.
        QVERIFY(!core_->Store.Articles[1].Active);

        // An article without a star goes without a question.
        ClickRow(0);
        AnswerNextQuestion(QMessageBox::No);
        QTest::keyClick(Focused(), Qt::Key_Delete);
        // The watcher polls every 100 ms, so half a second gives a question several chances to be
        // seen.
        QTest::qWait(500);  // a question would have come by now
        QVERIFY(!asked_);
        QCOMPARE(List()->Model()->rowCount(), 1);
    }

    // T1 and T2 come from Technik and W1 from Welt. T1 and W1 are unread, so the group total
    // starts at 2.
    void aGroupListsTheArticlesOfAllItsFeedsWithTheirFeed() {
        WriteFeeds();
        ClickTreeItem("Nachrichten");
        QCOMPARE(RowTexts(0), (QStringList{"T1", "T2", "W1"}));
        QCOMPARE(List()->Model()->columnCount(), 3);
        // The third column names each row's feed. A single feed's list has no such column, as the
        // end of this test checks.
        QCOMPARE(RowTexts(2), (QStringList{"Technik", "Technik", "Welt"}));
        QCOMPARE(GroupTotal("Nachrichten"), 2u);

        // Read with the keyboard: N goes from unread to unread across the feeds.
        List()->setFocus();
        QTest::keyClick(Focused(), Qt::Key_N);
        // The first N goes to the first unread row, T1. The second N skips the read T2 and lands
        // on W1 in the other feed.
        QCOMPARE(CurrentRowText(), QString("T1"));
        QTest::keyClick(Focused(), Qt::Key_N);
        QCOMPARE(CurrentRowText(), QString("W1"));
        // Showing W1 read it, so Welt's label drops its count and the group's total falls to 0.
        QVERIFY(ItemStartingWith(Tree(), "Welt") &&
                ItemStartingWith(Tree(), "Welt")->text(0) == QString("Welt"));
        QCOMPARE(GroupTotal("Nachrichten"), 0u);

        // Star W1 and mark T1 unread again; the marks go to each feed's own file.
        QTest::keyClick(Focused(), Qt::Key_S);
        ClickRow(0);
        ChooseFromContextMenu(0, "Als ungelesen markieren");
        QCOMPARE(GroupTotal("Nachrichten"), 1u);
        // Moving the tree to Welt writes the combined list before the files are read, each mark
        // going into the file of the article's own feed.
        ClickTreeItem("Welt");
        QCOMPARE(Stored("NachrichtenWelt.config"), (QStringList{"W1 read starred"}));
        QCOMPARE(Stored("NachrichtenTechnik.config"),
                 (QStringList{"T1 unread", "T2 read starred"}));
        QCOMPARE(List()->Model()->columnCount(), 2);  // one feed: no feed column
    }

    // WriteFeeds leaves two unread articles, T1 and W1, and one starred article, T2, and the two
    // nodes count these in their labels.
    void theUnreadAndStarredNodesListEveryFeedsArticlesWithTheirCounts() {
        WriteFeeds();
        QVERIFY(ItemStartingWith(Tree(), "Ungelesene Artikel (2)"));
        QVERIFY(ItemStartingWith(Tree(), "Markierte Artikel (1)"));
        ClickTreeItem("Ungelesene Artikel");
        QCOMPARE(RowTexts(0), (QStringList{"T1", "W1"}));
        ClickTreeItem("Markierte Artikel");
        QCOMPARE(RowTexts(0), (QStringList{"T2"}));
        ClickRow(0);
        QTest::keyClick(Focused(), Qt::Key_S);  // the star goes
        // With the only star gone, the node's label loses its count.
        QVERIFY(ItemStartingWith(Tree(), "Markierte Artikel")->text(0) ==
                QString("Markierte Artikel"));
        // Leaving the starred node writes its list, so the file shows T2 without its star.
        ClickTreeItem("Ungelesene Artikel");
        QCOMPARE(Stored("NachrichtenTechnik.config"), (QStringList{"T1 unread", "T2 read"}));
    }

    // Every row of the shown group list is read, the group total and the unread node's count fall
    // to nothing, and Welt's file holds the mark.
    void markingTheShownGroupReadMarksItsRows() {
        WriteFeeds();
        ClickTreeItem("Nachrichten");
        ChooseFromTreeMenu("Nachrichten", "Gruppe als gelesen markieren");
        for (int row = 0; row < List()->Model()->rowCount(); ++row) {
            QVERIFY(List()->Model()->Article(row).Readed);
        }
        QCOMPARE(GroupTotal("Nachrichten"), 0u);
        QVERIFY(ItemStartingWith(Tree(), "Ungelesene Artikel")->text(0) ==
                QString("Ungelesene Artikel"));
        ClickTreeItem("Welt");
        QCOMPARE(Stored("NachrichtenWelt.config"), (QStringList{"W1 read"}));
    }

    // Welt is the feed shown while the whole group is marked. The Technik file is checked at once,
    // so marking a group writes the files of feeds that are not on screen.
    void markingAGroupReadIsTakenBackWithCtrlZ() {
        WriteFeeds();
        ClickTreeItem("Welt");
        ChooseFromTreeMenu("Nachrichten", "Gruppe als gelesen markieren");
        QCOMPARE(GroupTotal("Nachrichten"), 0u);
        QCOMPARE(Stored("NachrichtenTechnik.config"), (QStringList{"T1 read", "T2 read starred"}));
        auto* button = frame_->findChild<QPushButton*>("UndoButton");
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QString("Rückgängig"));

        // One Ctrl+Z takes back the marks in the store, in both files, in the labels and in the
        // list on screen, and it hides the button.
        QTest::keyClick(Focused(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(GroupTotal("Nachrichten"), 2u);
        QCOMPARE(Stored("NachrichtenTechnik.config"),
                 (QStringList{"T1 unread", "T2 read starred"}));
        QCOMPARE(Stored("NachrichtenWelt.config"), (QStringList{"W1 unread"}));
        QVERIFY(ItemStartingWith(Tree(), "Welt (1)"));
        QVERIFY(!List()->Model()->Article(0).Readed);  // the list on screen read it again
        QVERIFY(!button->isVisible());
        // Taken back once only.
        QTest::keyClick(Focused(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(GroupTotal("Nachrichten"), 2u);
    }

    // A1 starts unread and starred. Clicking row 2 and then row 1 shows A1, which reads it, and
    // its star makes the deletion ask first.
    void aDeletionIsTakenBackWithTheButtonBesideTheStatus() {
        ShowTechnik({Article("A0"), Unread("A1", true), Article("A2")});
        ClickRow(2);
        ClickRow(1);                           // shown, so read
        AnswerNextQuestion(QMessageBox::Yes);  // it is starred
        QTest::keyClick(Focused(), Qt::Key_Delete);
        QVERIFY(asked_);
        QCOMPARE(List()->Model()->rowCount(), 2);
        auto* button = frame_->findChild<QPushButton*>("UndoButton");
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        // The button puts A1 back at its place between A0 and A2, with its star.
        QCOMPARE(RowTexts(0), (QStringList{"A0", "A1", "A2"}));
        QVERIFY(Starred(1));
        MoveOnAndBack();
        // A1 comes back read, as it was when deleted, not unread as the file first had it.
        QCOMPARE(Stored("NachrichtenTechnik.config"),
                 (QStringList{"A0 read", "A1 read starred", "A2 read"}));
    }

    // A feed with 101 unread articles makes marking it read ask first.
    void markingManyArticlesReadAsksFirstUntilToldNotTo() {
        ArticleList many;
        for (int i = 0; i < 101; ++i) {
            many.push_back(Unread("U" + std::to_string(i)));
        }
        ShowTechnik(many);
        QVERIFY(ItemStartingWith(Tree(), "Technik (101)"));
        AnswerNextQuestion(QMessageBox::No);
        ChooseFromTreeMenu("Technik", "Feed als gelesen markieren");
        QTRY_VERIFY(asked_);
        // A short wait after the No, so that a late marking would show in the label before the
        // label is checked.
        QTest::qWait(200);
        QVERIFY(ItemStartingWith(Tree(), "Technik (101)"));

        // Yes, with the box's check box ticked: the marking goes on, and later markings do not
        // ask.
        AnswerNextQuestion(QMessageBox::Yes, true);
        ChooseFromTreeMenu("Technik", "Feed als gelesen markieren");
        QTRY_VERIFY(asked_);
        QTRY_COMPARE(ItemStartingWith(Tree(), "Technik")->text(0), QString("Technik"));

        // Ctrl+Z brings back the 101 unread articles, so there is something to mark again.
        QTest::keyClick(Focused(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(ItemStartingWith(Tree(), "Technik (101)"));
        // A No is armed but no question comes, so the feed is marked read anyway and asked_ stays
        // false.
        AnswerNextQuestion(QMessageBox::No);
        ChooseFromTreeMenu("Technik", "Feed als gelesen markieren");
        QTRY_COMPARE(ItemStartingWith(Tree(), "Technik")->text(0), QString("Technik"));
        QVERIFY(!asked_);  // not asked again
        QCOMPARE(ItemStartingWith(Tree(), "Technik")->text(0), QString("Technik"));
    }

  private:
    // Technik: T1 unread, T2 read and starred; Welt: W1 unread.
    void WriteFeeds() {
        // Leaving a feed writes its list (see MoveOnAndBack), so the selection moves to the group
        // first and any such write happens before the files below are replaced.
        Tree()->setCurrentItem(Tree()->topLevelItem(0));
        SaveArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Display,
                     {Unread("T1"), Article("T2", true)});
        SaveArticles(data_->File("NachrichtenWelt.config"), ArticleFileMode::Display,
                     {Unread("W1")});
        // The files were written without going through the store, so the counts are set to match
        // them: one unread article each in the group's first and second feed, T1 and W1, which
        // gives the group total of 2. RebuildTree then shows the counts in the labels.
        core_->Store.SetUnread(0, 0, 1);
        core_->Store.SetUnread(0, 1, 1);
        frame_->FeedTree()->RebuildTree();
    }

    // Scrolls first, because an item out of view has no place to click. The compare proves that
    // the click chose the item.
    void ClickTreeItem(const QString& text) {
        QTreeWidgetItem* item = ItemStartingWith(Tree(), text);
        QVERIFY(item);
        Tree()->scrollToItem(item);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                          Tree()->visualItemRect(item).center());
        QCOMPARE(Tree()->currentItem(), item);
    }

    // Chooses an entry of the tree item's context menu, opened with a right click.
    void ChooseFromTreeMenu(const QString& itemText, const QString& entryText) {
        QTreeWidgetItem* item = ItemStartingWith(Tree(), itemText);
        QVERIFY(item);
        bool chosen = false;
        QTimer::singleShot(300, this, [&chosen, &entryText] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                if (QAction* entry = EntryOf(menu, entryText)) {
                    chosen = true;
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(entry).center());
                } else {
                    menu->close();
                }
            }
        });
        const QPoint point = Tree()->visualItemRect(item).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                Tree()->viewport()->mapToGlobal(point));
        QApplication::sendEvent(Tree()->viewport(), &event);
        QVERIFY(QTest::qWaitFor([&chosen] { return chosen; }, 5000));
    }

    // The display text of the given column for each row, in list order.
    QStringList RowTexts(int column) const {
        QStringList texts;
        for (int row = 0; row < List()->Model()->rowCount(); ++row) {
            texts.append(List()->Model()->index(row, column).data().toString());
        }
        return texts;
    }

    QString CurrentRowText() const {
        const QModelIndexList rows = List()->selectionModel()->selectedRows();
        // Empty unless exactly one row is selected, so an unwanted multi-selection fails the
        // compare.
        return rows.size() == 1 ? rows.first().data().toString() : QString();
    }

    uint GroupTotal(const QString& name) const {
        QTreeWidgetItem* group = ItemStartingWith(Tree(), name);
        // The total comes from the item's kUnreadTotalRole data. The 999 returned for a missing
        // item fails any compare these tests make.
        return group ? group->data(0, kUnreadTotalRole).toUInt() : 999;
    }

    // "Title read|unread[ starred]" for each live article of the file.
    QStringList Stored(const std::string& file) const {
        ArticleList stored;
        LoadArticles(data_->File(file), ArticleFileMode::Display, stored);
        QStringList lines;
        for (const CRSSFeed& article : stored) {
            lines.append(QString::fromStdString(article.Title) +
                         (article.Readed ? " read" : " unread") +
                         (article.Starred ? " starred" : ""));
        }
        return lines;
    }

    // The widget with the focus, once the window has it back (after a question box closed).
    // Without a window manager nothing gives the window back its activation; the user's click
    // into it does that.
    QWidget* Focused() {
        // Activation is asked for only when nothing has the focus. After up to 5 s, whatever has
        // the focus is returned, which may still be null.
        if (QApplication::focusWidget() == nullptr) {
            frame_->activateWindow();
        }
        static_cast<void>(
            QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000));
        return QApplication::focusWidget();
    }

    QTreeWidget* Tree() const { return frame_->FeedTree()->Tree(); }
    CViewRight1* List() const { return frame_->ArticleList(); }

    // Welt is made current before the save, so the later move to Technik is a real change that
    // loads the new file. Any write of Technik's list on leaving it comes before the save, not
    // after.
    void ShowTechnik(const ArticleList& articles) {
        Tree()->setCurrentItem(ItemStartingWith(Tree(), "Welt"));
        SaveArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Display, articles);
        Tree()->setCurrentItem(ItemStartingWith(Tree(), "Technik"));
        // Every saved article must show as a row.
        QCOMPARE(List()->Model()->rowCount(), static_cast<int>(articles.size()));
    }

    // The list is written when the tree's selection moves on.
    void MoveOnAndBack() {
        // Leaving Technik for Welt writes its list, and coming back loads it from the file again.
        Tree()->setCurrentItem(ItemStartingWith(Tree(), "Welt"));
        Tree()->setCurrentItem(ItemStartingWith(Tree(), "Technik"));
    }

    // The star of each article in the Technik file, in file order.
    std::vector<bool> StoredStars() const {
        ArticleList stored;
        LoadArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Display, stored);
        std::vector<bool> stars;
        for (const CRSSFeed& article : stored) {
            stars.push_back(article.Starred);
        }
        return stars;
    }

    void ClickRow(int row) {
        const QRect rect = List()->visualRect(List()->Model()->index(row, 0));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, rect.center());
        // The list must hold the focus, so that the next key sent through Focused reaches it.
        QCOMPARE(Focused(), static_cast<QWidget*>(List()));
    }

    // Read from kStarredRole on the first column.
    bool Starred(int row) const {
        return List()
            ->Model()
            ->data(List()->Model()->index(row, 0), ArticleListModel::kStarredRole)
            .toBool();
    }

    // The picture in the second column; a null icon means no star is drawn.
    QIcon StarPicture(int row) const {
        return List()
            ->Model()
            ->data(List()->Model()->index(row, 1), Qt::DecorationRole)
            .value<QIcon>();
    }

    // Compares the whole text exactly and returns the first match, or null when there is none.
    static QAction* EntryOf(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    // Opens the row's context menu with a right click and hands the open menu to `use`.
    void WithContextMenu(int row, const std::function<void(QMenu*)>& use) {
        const QPoint point = List()->visualRect(List()->Model()->index(row, 0)).center();
        bool looked = false;
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                use(menu);
                if (menu->isVisible()) {
                    menu->close();
                }
            }
            looked = true;
        });
        look.start(300);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                List()->viewport()->mapToGlobal(point));
        QApplication::sendEvent(List()->viewport(), &event);
        QVERIFY(QTest::qWaitFor([&looked] { return looked; }, 5000));
    }

    QStringList EnabledEntriesOfContextMenu(int row) {
        QStringList entries;
        WithContextMenu(row, [&entries](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                // Separators and disabled entries are left out, so the list names only what the
                // user can choose.
                if (action->isEnabled() && !action->isSeparator()) {
                    entries.append(action->text());
                }
            }
        });
        return entries;
    }

    // Clicks the entry with this text, as the user does.
    void ChooseFromContextMenu(int row, const QString& text) {
        WithContextMenu(row, [&text](QMenu* menu) {
            QAction* entry = EntryOf(menu, text);
            QVERIFY(entry);
            // The click chooses the entry and closes the menu, so WithContextMenu finds nothing
            // left to close.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        });
    }

    // The next question box is answered with `answer`; asked_ tells whether one came.
    // The next question box, whenever it comes within a few seconds, is answered with
    // `answer`; asked_ tells whether one came.
    void AnswerNextQuestion(QMessageBox::StandardButton answer, bool dontAskAgain = false) {
        // Each call starts afresh: the flag and the tick count are reset and the handler of an
        // earlier call is disconnected, so only one answer is pending at a time.
        asked_ = false;
        waitedForQuestion_ = 0;
        questionWatch_.disconnect();
        questionWatch_.setInterval(100);
        connect(&questionWatch_, &QTimer::timeout, this, [this, answer, dontAskAgain] {
            // After the 51st tick, about five seconds, the watcher stops, though that tick still
            // looks for a box.
            if (++waitedForQuestion_ > 50) {
                questionWatch_.stop();
            }
            // The question is found as the active modal widget, and anything that is not a
            // QMessageBox is left alone.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            questionWatch_.stop();
            asked_ = true;
            // The check box, when the box has one, is ticked before the answer so that the choice
            // not to be asked again goes with it.
            if (dontAskAgain && box->checkBox()) {
                box->checkBox()->setChecked(true);
            }
            box->button(answer)->click();
        });
        questionWatch_.start();
    }

    // Armed by AnswerNextQuestion and stopped by cleanup or by its own handler.
    QTimer questionWatch_;
    // Ticks since the watcher was last armed.
    int waitedForQuestion_ = 0;
    // Set when the watcher answered a box since the last AnswerNextQuestion.
    bool asked_ = false;
    std::unique_ptr<test::TempDir> data_;
    std::unique_ptr<CAppCore> core_;
    std::unique_ptr<CMainFrame> frame_;
};

KESTROVA_GUI_TEST_MAIN(ReadingAcrossFeedsTest)
#include "reading_across_feeds_test.moc"
