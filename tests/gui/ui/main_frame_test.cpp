// The main window and the feed tree, driven as a user would, under a real X server.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/app/app_core.h"
#include "core/model/article_store.h"
#include "core/model/file_problems.h"
#include "core/model/file_utils.h"
#include "gui/desktop/system_tray.h"
#include "gui/desktop/taskbar_notifier.h"
#include "gui/frame/main_frame.h"
#include "gui/frame/run_progress.h"
#include "gui/list/article_list.h"
#include "gui/list/article_list_model.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/command_ids.h"
#include "support/gui_test_main.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

using namespace kestrova;
using namespace std::chrono_literals;

namespace {

constexpr const char* kConfig =
    "<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded>"
    "<FeedList Link=\"%1\" Desc=\"Technik\" LastCheck=\"\" Unread=\"3\" ID=\"1\"/>"
    "<FeedList Link=\"http://127.0.0.1:9/x\" Desc=\"Welt\" LastCheck=\"\" Unread=\"0\" ID=\"2\"/>"
    "</Group1></GroupList><Settings Schedule=\"false\"/></Kestrova>";

constexpr const char* kOneItem =
    "<rss version='2.0'><channel><item><title>Eins</title></item></channel></rss>";

// Looks up by the full shown text, which includes any unread suffix: "Technik (3)" and "Technik"
// match different states of the same feed. The search is exact and recursive through groups. It
// returns the first match, or null when the text is absent, so tests can check that an item is
// gone.
QTreeWidgetItem* ItemWithText(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Answers the next modal dialog: fills its line edits in order and presses OK.
void AnswerNextDialog(const QStringList& values) {
    // The 50 ms timer fires inside the event loop that the modal dialog starts. Call this before
    // the action that opens the dialog, because that call blocks until the dialog closes.
    QTimer::singleShot(50, [values] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        // Values go to the dialog's line edits in findChildren order. Surplus values or surplus
        // edits are ignored, so {""} leaves a name field empty and fills nothing else.
        for (int i = 0; i < values.size() && i < edits.size(); ++i) {
            edits[i]->setText(values[i]);
        }
        // The accept slot is invoked by name, so this works for any QDialog without knowing its
        // class.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// Closes the next message box and keeps its text.
void CloseNextMessage(QString* text) {
    // If no message box is visible when the timer fires, *text keeps its old value. An empty
    // string afterwards therefore means no box came up. Every visible box found is accepted, not
    // only the first.
    QTimer::singleShot(50, [text] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                *text = box->text();
                box->accept();
            }
        }
    });
}

// The picture the tree shows in front of an item's text, as drawn on the screen.
QImage IconOnScreen(QTreeWidget* tree, QTreeWidgetItem* item) {
    // The row rectangle is in viewport coordinates, so grabbing it captures exactly what the row
    // shows on screen, selection highlight included.
    const QRect row = tree->visualItemRect(item);
    // With no icon size set on the tree, 16x16 is assumed.
    const QSize size = tree->iconSize().isValid() ? tree->iconSize() : QSize(16, 16);
    // The item's rectangle starts after the branch indentation, where the picture stands.
    const QImage shot = tree->viewport()->grab(row).toImage();
    // Keeps the icon width plus a 4-pixel margin, for example 20 pixels wide and one row high for
    // a 16x16 icon. Text drawn further right stays out of the comparison.
    return shot.copy(0, 0, size.width() + 4, row.height());
}

// Whether some pixel is of a strong colour (not black, white or grey as text and background).
bool HasColour(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Grey, black and white have zero saturation, so they never pass. Pure red (255,0,0)
            // has saturation 255 and value 255 and passes. A dark blue with value 80 fails the
            // second test.
            if (colour.hsvSaturation() > 120 && colour.value() > 100) {
                return true;
            }
        }
    }
    return false;
}

// The visible message box that tells of file problems, if there is one.
QMessageBox* FileProblemBox() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The object name separates this box from other message boxes, such as the question that
        // Exit asks.
        if (auto* box = qobject_cast<QMessageBox*>(window);
            box && box->isVisible() && box->objectName() == "FileProblemMessage") {
            return box;
        }
    }
    return nullptr;
}

void Click(QTreeWidget* tree, QTreeWidgetItem* item) {
    // A real mouse press at the row's centre, not setCurrentItem, so the tree's own click handling
    // runs. The comparison below proves the click landed on that item.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QCOMPARE(tree->currentItem(), item);
}

}  // namespace

// Qt Test runs each private slot as a test, calling init before it and cleanup after it. Every
// test therefore starts from a fresh data directory, HTTP server, core and window built from
// kConfig.
class MainFrameTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        // Clears file problems recorded by an earlier test, so a problem box or status text here
        // belongs to this test.
        TakeFileProblems();  // nothing left over from another test
        data_ = std::make_unique<test::TempDir>();
        // The server must exist before the configuration is written, because the Technik feed's
        // link is the server's URL substituted for %1.
        server_ = std::make_unique<test::HttpTestServer>();
        test::WriteTextFile(data_->File("Kestrova.config"),
                            QString(kConfig)
                                .arg(QString::fromStdString(server_->Url("/technik.xml")))
                                .toStdString());
        core_ = std::make_unique<CAppCore>();
        StartupOptions options;
        options.DataDirectory = data_->Path();
        options.LanguageFolder = data_->Path();  // no language files: the German texts
        // The core is started before the frame is built, since CMainFrame is constructed from the
        // running core.
        QCOMPARE(core_->Start(options), StartupResult::Started);
        frame_ = std::make_unique<CMainFrame>(*core_);
        frame_->SetWindowShown(true);
        frame_->show();
        // Waiting for exposure makes row rectangles, grabs and mouse clicks refer to a window that
        // is actually drawn.
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    }

    void cleanup() {
        // Torn down in reverse order of creation: the frame was built on the core, and the data
        // directory goes last, after everything that could still write into it.
        frame_.reset();
        core_.reset();
        server_.reset();
        data_.reset();
    }

    QString TitleOf(int row) const {
        const ArticleListModel* model = frame_->ArticleList()->Model();
        // Reads column 0's display text straight from the list's model, the same text the list
        // draws.
        return model->data(model->index(row, 0), Qt::DisplayRole).toString();
    }

    // Opens the tray icon's menu, refreshed as when the user right-clicks the icon, and clicks
    // the item with this text; the item, or null when it is missing or greyed out.
    QAction* ClickTrayMenuItem(const QString& text) {
        QMenu* menu = frame_->TrayIcon()->Menu();
        // popup() does not block, so the wait below is what guarantees the menu is up before its
        // geometry is used.
        menu->popup(QPoint(40, 40));
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) {
            return nullptr;
        }
        for (QAction* action : menu->actions()) {
            // Without the Alt letter an entry shared with the window's menus may carry.
            if (action->text().remove('&') == text && action->isEnabled()) {
                // Clicks at the entry's own geometry, so the menu triggers the action exactly as a
                // user's click would.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return action;
            }
        }
        // Nothing matched, so the menu is closed here; otherwise it would stay open for the next
        // step or test.
        menu->close();
        return nullptr;
    }

    // "Technik (3)" shows the Unread attribute stored in kConfig, since nothing has recounted it
    // yet. "Welt" has Unread 0 and so shows no suffix. With no feed selected, the title is the
    // bare program name.
    void treeShowsGroupsFeedsAndCounts() {
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        QVERIFY(ItemWithText(tree, "RSS Feeds"));
        QVERIFY(ItemWithText(tree, "Nachrichten"));
        QVERIFY(ItemWithText(tree, "Technik (3)"));
        QVERIFY(ItemWithText(tree, "Welt"));
        QCOMPARE(frame_->windowTitle(), QString("Kestrova"));
    }

    // The tree draws a picture before each item: the root, groups and feeds each their own,
    // and a selected feed another one.
    void treeItemsShowThePictureOfTheirKind() {
        // The group is clicked first, so the root is not selected when its picture is grabbed.
        // Each picture below is taken while its item is unselected, except selectedFeed.
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        QTreeWidgetItem* feed = ItemWithText(tree, "Welt");
        QTreeWidgetItem* group = ItemWithText(tree, "Nachrichten");
        Click(tree, group);
        const QImage root = IconOnScreen(tree, ItemWithText(tree, "RSS Feeds"));
        const QImage unselectedFeed = IconOnScreen(tree, feed);
        Click(tree, feed);
        const QImage selectedFeed = IconOnScreen(tree, feed);
        const QImage unselectedGroup = IconOnScreen(tree, group);
        // Unselected items stand on the plain background: colour there is the picture's.
        for (const QImage* picture : {&root, &unselectedGroup, &unselectedFeed}) {
            // Only unselected pictures are checked for colour, because a selection highlight could
            // give colour to any row.
            QVERIFY(HasColour(*picture));
        }
        QVERIFY(root != unselectedGroup);
        QVERIFY(unselectedGroup != unselectedFeed);
        QVERIFY(root != unselectedFeed);
        // QImage comparison is pixel by pixel. This shows that selection changes the feed's
        // picture itself, since only the icon strip is compared.
        QVERIFY(selectedFeed != unselectedFeed);
    }

    void selectingAFeedRecountsItsArticles() {
        // Builds 11 articles. Active holds for 0..6 and Readed for 5 and 6. The unread ones are
        // active and not read, which is 0..4, so 5, while the inactive 7..10 do not count. The
        // file name is the group name followed by the feed name.
        ArticleList articles;
        for (int i = 0; i < 11; ++i) {
            CRSSFeed article;
            article.Title = "A" + std::to_string(i);
            article.Active = i < 7;
            article.Readed = i >= 5 && i < 7;
            articles.push_back(article);
        }
        SaveArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Update, articles);
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        // Selecting the feed reads its article file and replaces the stored count of 3 with the 5
        // counted from the file, in the tree, the title and the store.
        tree->setCurrentItem(ItemWithText(tree, "Technik (3)"));
        QVERIFY(ItemWithText(tree, "Technik (5)"));
        QCOMPARE(frame_->windowTitle(), QString("Kestrova - Technik (5)"));
        QCOMPARE(core_->Store.Group(0).Feed(0).Unread, 5u);
        // The test expects BusyFeed to hold the selected feed's position, group 0 and feed 0,
        // after the selection.
        QCOMPARE(core_->BusyFeed.load(), (FeedPosition{0, 0}));
    }

    void settingsTabDisablesTheFeedCommands() {
        // Brings the action states up to date first, so the enabled checks start from the feed
        // tab's state.
        frame_->UpdateCommandStates();
        QVERIFY(frame_->Action(command::Update)->isEnabled());
        QVERIFY(frame_->Action(command::OpmlImport)->isEnabled());
        // Switching to tab 1 alone, with no further UpdateCommandStates call, must turn off the
        // feed commands checked below.
        frame_->NavigationSheet()->setCurrentIndex(1);
        QVERIFY(!frame_->FeedTabActive());
        for (const int id : {command::Update, command::OpmlImport, command::Delete}) {
            QVERIFY2(!frame_->Action(id)->isEnabled(), QByteArray::number(id));
        }
        for (const int id : {command::Exit, command::About, command::ToggleStatusBar,
                             command::ToggleNavigation, command::ToggleToolBar}) {
            if (id != command::About) {
                QVERIFY2(frame_->Action(id)->isEnabled(), QByteArray::number(id));
            }
        }
        frame_->NavigationSheet()->setCurrentIndex(0);
        QVERIFY(frame_->Action(command::Update)->isEnabled());
    }

    void contextMenusOfferTheCommandsOfEachKindOfItem() {
        // Maps each menu entry to its command id taken from the action data. A null entry, a
        // separator, becomes 0, so separator positions are compared too.
        const auto ids = [this](int kind) {
            QList<int> list;
            for (const QAction* action : frame_->TreeMenuActions(kind)) {
                list.append(action ? action->data().toInt() : 0);
            }
            return list;
        };
        // Kind 0 is the root's menu, 1 a group's and 2 a feed's, as the expected commands show.
        QCOMPARE(ids(0), (QList<int>{command::NewGroup, 0, command::OpmlImport, 0, command::Update,
                                     command::MarkAllRead}));
        QCOMPARE(ids(1), (QList<int>{command::NewFeed, command::NewGroup, command::Properties,
                                     command::Delete, 0, command::Update, command::MarkGroupRead}));
        QCOMPARE(ids(2), (QList<int>{command::Properties, command::Delete, 0, command::Update,
                                     command::MarkFeedRead}));
    }

    void deleteKeyOnTheRootDoesNothing() {
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        tree->setCurrentItem(ItemWithText(tree, "RSS Feeds"));
        // The key goes to the tree itself. With the root current, neither the store's feed count
        // of 2 nor the group may change.
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(core_->Store.FeedCount.load(), 2);
        QVERIFY(ItemWithText(tree, "Nachrichten"));
    }

    void updatingOneFeedKeepsTheWindowResponsive() {
        // The handler sleeps 400 ms before answering, long enough to watch the event loop during
        // the download.
        server_->Handle("/technik.xml",
                        [this](const httplib::Request&, httplib::Response& response) {
                            server_->Pause(std::chrono::milliseconds(400));
                            response.set_content(
                                "<rss version='2.0'><channel><item><title>Eins</title></item>"
                                "<item><title>Zwei</title></item></channel></rss>",
                                "application/xml");
                        });
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        tree->setCurrentItem(ItemWithText(tree, "Technik (3)"));
        // Selecting recounts from the article file. Since none exists, the count is 0 and the
        // suffix disappears.
        QVERIFY(ItemWithText(tree, "Technik"));  // recounted: no articles yet
        frame_->Action(command::Update)->trigger();
        // Running right after trigger() returns shows that the update goes on outside the GUI
        // call.
        QVERIFY(core_->Runner.Running());
        // The window keeps handling events while the feed downloads.
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(20);
        QTRY_VERIFY_WITH_TIMEOUT(!core_->Runner.Running(), 5000);
        // A 20 ms timer ticking at least 5 times during a 400 ms download shows that the event
        // loop ran for at least about 100 ms meanwhile.
        QVERIFY(ticks >= 5);
        QTRY_COMPARE_WITH_TIMEOUT(frame_->StatusText(),
                                  QString("Der RSS Feed Technik hat 2 neue Nachrichten."), 5000);
        QVERIFY(ItemWithText(tree, "Technik (2)"));
        // The downloaded channel has two items, so the store holds two articles and the tree shows
        // "Technik (2)".
        QCOMPARE(core_->Store.Articles.size(), std::size_t{2});
    }

    void aRunShowsItsProgressAndMarksTheFeedsThatFailedWithTheirReason() {
        // Every request for Technik is answered 404 after a 400 ms pause, which keeps the progress
        // display up long enough to be seen.
        server_->Handle("/technik.xml",
                        [this](const httplib::Request&, httplib::Response& response) {
                            server_->Pause(std::chrono::milliseconds(400));
                            response.status = 404;
                        });
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        // With the root current, Update runs over both feeds, hence the total of 2 in the progress
        // text.
        tree->setCurrentItem(ItemWithText(tree, "RSS Feeds"));
        frame_->Action(command::Update)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(frame_->RunProgress()->isVisible(), 5000);
        QVERIFY(frame_->RunProgress()->Text().endsWith(" / 2"));
        QTRY_VERIFY_WITH_TIMEOUT(!core_->Runner.Running(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!frame_->RunProgress()->isVisible(), 5000);

        // Still "(3)": a failed fetch leaves the stored unread count alone, and the feed was never
        // selected.
        QTreeWidgetItem* technik = ItemWithText(tree, "Technik (3)");
        QVERIFY(technik);
        QTRY_COMPARE_WITH_TIMEOUT(technik->toolTip(0), QString("HTTP-Status 404"), 5000);
        // A failed feed gets a picture in front of it, as well as its reason in the tooltip.
        QVERIFY(!technik->icon(0).isNull());
        QTreeWidgetItem* welt = ItemWithText(tree, "Welt");
        // Our reason in German, libcurl's own words only on the details line under it.
        QVERIFY2(welt->toolTip(0).startsWith(QString::fromUtf8(
                     "Keine Verbindung zum Server möglich\nDetails: Failed to connect to")),
                 qPrintable(welt->toolTip(0)));
        QVERIFY(!welt->icon(0).isNull());
        // The reason also survives a rebuild of the tree, and selecting the feed says it.
        frame_->FeedTree()->RebuildTree();
        // Selecting the feed recounts it to "Technik", since there is no article file, while the
        // tooltip set by the run is kept.
        tree->setCurrentItem(ItemWithText(tree, "Technik (3)"));
        QCOMPARE(ItemWithText(tree, "Technik")->toolTip(0), QString("HTTP-Status 404"));
        QCOMPARE(frame_->StatusText(),
                 QString("Der RSS Feed Technik konnte nicht aktualisiert werden. "
                         "(HTTP-Status 404)"));
    }

    // Shift+F5 again during the run and a feed added meanwhile: no message box, the status
    // bar says what happens, and the new feed is fetched as soon as the run is over.
    void anUpdateAskedForDuringARunIsJoinedOrQueuedWithoutAMessage() {
        // Shared with the server's handler, which may outlive a test that failed early.
        auto release = std::make_shared<std::atomic<bool>>(false);
        server_->Handle("/technik.xml",
                        [this, release](const httplib::Request&, httplib::Response& response) {
                            // Blocks the Technik request until the test sets release. A false
                            // result from Pause also ends the wait.
                            while (!release->load() && server_->Pause(5ms)) {
                            }
                            response.set_content(kOneItem, "application/xml");
                        });
        server_->Serve("/neu.xml", 200, kOneItem);
        frame_->activateWindow();  // keys go to the focused widget of the active window
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        // The root is clicked so that Shift+F5 runs every feed and the tree holds the keyboard
        // focus.
        Click(tree, ItemWithText(tree, "RSS Feeds"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5, Qt::ShiftModifier);
        // One request seen means the run is now held inside the handler, so the run lasts as long
        // as the test needs.
        QTRY_COMPARE(server_->RequestCount("/technik.xml"), 1);

        QString message;
        // Arms a catcher for any message box. The later check that the text is still empty proves
        // none appeared.
        CloseNextMessage(&message);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5, Qt::ShiftModifier);
        // A second Shift+F5 while the same run is going is answered only in the status bar.
        QCOMPARE(frame_->StatusText(), QString("Diese Aktualisierung läuft bereits."));
        // Set up before Ctrl+N, since the new-feed dialog is modal and keyClick returns only after
        // it closes.
        AnswerNextDialog({"Neu", QString::fromStdString(server_->Url("/neu.xml"))});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(ItemWithText(tree, "Neu"));
        QCOMPARE(frame_->StatusText(),
                 QString("Die Aktualisierung folgt, sobald die laufende beendet ist."));
        QTest::qWait(200);  // long enough for a message box to have come and been closed
        QCOMPARE(message, QString());
        QVERIFY(core_->Runner.Running());
        // The dialog looked at the address; the feed itself waits for the run.
        const int looked = server_->RequestCount("/neu.xml");
        QTest::qWait(100);
        QCOMPARE(server_->RequestCount("/neu.xml"), looked);

        *release = true;
        QTRY_VERIFY_WITH_TIMEOUT(ItemWithText(tree, "Neu (1)") != nullptr, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!core_->Runner.Running(), 5000);
        // Technik was fetched once, so the second Shift+F5 started no new fetch. Neu was fetched
        // exactly once after the run, on top of what the dialog requested.
        QCOMPARE(server_->RequestCount("/technik.xml"), 1);
        QCOMPARE(server_->RequestCount("/neu.xml"), looked + 1);
        QCOMPARE(frame_->StatusText(), QString("Der RSS Feed Neu hat 1 neue Nachricht."));
    }

    // Hidden into the tray from the settings tab, the tray menu still updates the feeds.
    void theTrayMenuUpdatesWhateverTabTheWindowWasLeftOn() {
        QVERIFY2(frame_->TrayIcon(), "the test runs with a system tray (with_tray.sh)");
        server_->Serve("/technik.xml", 200, kOneItem);
        QTabBar* tabs = frame_->NavigationSheet()->tabBar();
        // A real click on tab 1 makes the settings tab current. There, the feed commands are
        // disabled, as settingsTabDisablesTheFeedCommands shows.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QVERIFY(!frame_->FeedTabActive());
        // Closing with a tray present hides the window into the tray instead of ending the
        // program.
        frame_->close();  // the close box
        QTRY_VERIFY(frame_->InTray());

        // The tray menu's update entry must be enabled and start a run even though the window was
        // left on the settings tab.
        QAction* update = ClickTrayMenuItem("Aktualisieren");
        QVERIFY(update);
        QTRY_COMPARE_WITH_TIMEOUT(server_->RequestCount("/technik.xml"), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!core_->Runner.Running(), 5000);
    }

    // While hidden, the popup tells of the first feed's news a few seconds after they came,
    // while another feed still holds up the end of the run.
    void newArticlesAreAnnouncedWhileASlowFeedStillLoads() {
        QVERIFY2(frame_->TrayIcon(), "the test runs with a system tray (with_tray.sh)");
        // Shared with the server's handler, which may outlive a test that failed early.
        auto release = std::make_shared<std::atomic<bool>>(false);
        server_->Serve("/technik.xml", 200, kOneItem);
        // Welt is held until release is set, so the run cannot end while the popup is checked.
        // Technik answers at once with one item.
        server_->Handle(
            "/welt.xml", [this, release](const httplib::Request&, httplib::Response& response) {
                while (!release->load() && server_->Pause(5ms)) {
                }
                response.set_content("<rss version='2.0'><channel/></rss>", "application/xml");
            });
        // Moves feed 1 of group 0, Welt, from its unreachable address to the held server path.
        core_->Store.SetFeedLink(0, 1, server_->Url("/welt.xml"));
        frame_->close();
        QTRY_VERIFY(frame_->InTray());
        QVERIFY(ClickTrayMenuItem("Aktualisieren"));
        QTRY_COMPARE(server_->RequestCount("/welt.xml"), 1);
        // Up to 10 s is allowed for the popup to start animating after Technik's news arrives,
        // while the run is still going.
        QTRY_VERIFY_WITH_TIMEOUT(frame_->Notifier()->AnimState() != CTaskbarNotifier::Idle, 10000);
        QVERIFY(core_->Runner.Running());
        // One new article from Technik gives the singular caption. The tray icon switches to its
        // new-articles picture as well.
        QCOMPARE(frame_->Notifier()->Caption(), QString("1 neue Nachricht"));
        QVERIFY(frame_->TrayIcon()->ShowsNewArticlesIcon());
        *release = true;
        QTRY_VERIFY_WITH_TIMEOUT(!core_->Runner.Running(), 5000);
    }

    // The feed open in the list comes first in every run: Shift+F5 fetches it, and the list
    // shows the new article with the article being read still current and its marks kept.
    void theOpenFirstFeedIsFetchedByARunAndKeepsTheCurrentArticle() {
        ArticleList stored;
        for (const char* title : {"Alt 1", "Alt 2"}) {
            CRSSFeed article;
            article.Title = title;
            article.Description = std::string("Text ") + title;
            // Only "Alt 1" is stored as read, so after a recount the feed shows 1 unread article.
            article.Readed = std::string(title) == "Alt 1";
            stored.push_back(article);
        }
        SaveArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Update, stored);
        // The served channel repeats both stored articles and adds "Neu" in front. The run must
        // add only Neu and keep the old articles' marks.
        server_->Serve("/technik.xml", 200,
                       "<rss version='2.0'><channel>"
                       "<item><title>Neu</title><description>Text Neu</description></item>"
                       "<item><title>Alt 1</title><description>Text Alt 1</description></item>"
                       "<item><title>Alt 2</title><description>Text Alt 2</description></item>"
                       "</channel></rss>");
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        Click(tree, ItemWithText(tree, "Technik (3)"));
        QVERIFY(ItemWithText(tree, "Technik (1)"));  // recounted from the file
        CViewRight1* list = frame_->ArticleList();
        QCOMPARE(list->Model()->rowCount(), 2);
        // The list's order is not assumed: the row holding "Alt 2" is found by its title.
        const int alt2 = TitleOf(1) == "Alt 2" ? 1 : 0;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->Model()->index(alt2, 0)).center());
        // Showing Alt 2 marks it read, so the count drops from 1 to 0 and the suffix goes.
        QTRY_VERIFY(ItemWithText(tree, "Technik"));  // Alt 2 read by showing it

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5, Qt::ShiftModifier);
        // The summary status appears only once the run has finished. Welt fails to connect, hence
        // "1 of 2" in the expected text.
        QTRY_VERIFY_WITH_TIMEOUT(frame_->StatusText().contains("RSS Feeds erfolgreich"), 10000);
        QCOMPARE(server_->RequestCount("/technik.xml"), 1);
        QCOMPARE(frame_->StatusText(), QString("1 von 2 RSS Feeds erfolgreich aktualisiert. Sie "
                                               "haben 1 neue Nachricht."));
        // The run raised the count to 1 with Neu, and Technik stayed the current item through it.
        QCOMPARE(tree->currentItem(), ItemWithText(tree, "Technik (1)"));
        QCOMPARE(list->Model()->rowCount(), 3);
        QStringList titles;
        for (int row = 0; row < 3; ++row) {
            titles << TitleOf(row);
        }
        QVERIFY2(titles.contains("Neu"), qPrintable(titles.join('|')));
        QVERIFY(list->currentIndex().isValid());
        // The article current before the run is still current after the list gained a row.
        QCOMPARE(TitleOf(list->currentIndex().row()), QString("Alt 2"));
        // The marks made before the run are in the file, under the new article.
        Click(tree, ItemWithText(tree, "Welt"));
        ArticleList onDisk;
        LoadArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Update, onDisk);
        QCOMPARE(onDisk.size(), std::size_t{3});
        QCOMPARE(QString::fromStdString(onDisk[0].Title), QString("Neu"));
        QVERIFY(!onDisk[0].Readed);
        // Neu is first and unread. Both old articles keep their read marks: Alt 1 from the file
        // and Alt 2 from the click before the run.
        QVERIFY(onDisk[1].Readed && onDisk[2].Readed);
    }

    void aNewGroupShowsItsNameAsTypedAndStoresTheSafeName() {
        // "A/B" contains a '/', which the store replaces with '_'. The tree shows the typed text
        // until it is rebuilt from the store.
        AnswerNextDialog({"A/B"});
        frame_->Action(command::NewGroup)->trigger();
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        QVERIFY(ItemWithText(tree, "A/B"));
        // The new group is appended, so it sits at index 1 after Nachrichten.
        QCOMPARE(core_->Store.GroupCount(), 2);
        QCOMPARE(QString::fromStdString(core_->Store.Group(1).Name), QString("A_B"));
        frame_->FeedTree()->RebuildTree();
        QVERIFY(ItemWithText(tree, "A_B"));
    }

    void aNewFeedGoesIntoTheFirstGroupAndIsFetchedAtOnce() {
        server_->Serve(
            "/neu.xml", 200,
            "<rss version='2.0'><channel><item><title>Erste</title></item></channel></rss>");
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        // With the root selected and Nachrichten collapsed, the new feed goes into group 0, which
        // is then expanded so the new row can be current.
        tree->setCurrentItem(ItemWithText(tree, "RSS Feeds"));
        ItemWithText(tree, "Nachrichten")->setExpanded(false);
        AnswerNextDialog({"Neu", QString::fromStdString(server_->Url("/neu.xml"))});
        frame_->Action(command::NewFeed)->trigger();
        QCOMPARE(core_->Store.Group(0).FeedCount(), std::size_t{3});
        QVERIFY(ItemWithText(tree, "Nachrichten")->isExpanded());
        // The new item is current at once, before its fetch. The fetch then adds the "(1)" suffix.
        QCOMPARE(tree->currentItem()->text(0), QString("Neu"));
        QTRY_VERIFY_WITH_TIMEOUT(ItemWithText(tree, "Neu (1)") != nullptr, 5000);
    }

    void aFeedNamedAfterItsTitleShowsTheTitleAsItIs() {
        server_->Serve("/journal.xml", 200,
                       "<rss version='2.0'><channel><title>/var/log/journal</title>"
                       "<item><title>Eintrag</title></item></channel></rss>");
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        tree->setCurrentItem(ItemWithText(tree, "Nachrichten"));
        // The name field is left empty, so the feed takes the channel's title, "/var/log/journal",
        // as its name.
        AnswerNextDialog({"", QString::fromStdString(server_->Url("/journal.xml"))});
        frame_->Action(command::NewFeed)->trigger();
        QCOMPARE(tree->currentItem()->text(0), QString("/var/log/journal"));
        QTRY_VERIFY_WITH_TIMEOUT(ItemWithText(tree, "/var/log/journal (1)") != nullptr, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!core_->Runner.Running(), 5000);
        // After a rebuild from the store the name still shows with its '/' characters, so the
        // store keeps the title unchanged.
        frame_->FeedTree()->RebuildTree();
        QVERIFY(ItemWithText(tree, "/var/log/journal (1)"));
        // Only the article file's name is made safe, as it was for a feed named so before.
        QVERIFY(FileExists(data_->File("Nachrichten_var_log_journal.config")));
    }

    // A name too long for the pane is shortened, its unread count is not: the row changes
    // on the screen when only the count changes.
    void aLongFeedNameKeepsItsUnreadCountInSight() {
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        // The name is longer than the pane's width, which the width comparison below confirms.
        const std::string longName =
            "Ein sehr langer Name eines Feeds, der nie in die Breite der Liste passt, "
            "auch nicht in eine breite";
        core_->Store.RenameFeed(0, 0, longName);
        frame_->FeedTree()->RebuildTree();
        QTreeWidgetItem* item = ItemWithText(tree, QString::fromStdString(longName) + " (3)");
        QVERIFY(item);
        QVERIFY(tree->fontMetrics().horizontalAdvance(item->text(0)) >
                tree->visualItemRect(item).width());
        // A grab of the whole row, pixel by pixel as drawn, compared below after only the count
        // changes.
        const QImage three = tree->viewport()->grab(tree->visualItemRect(item)).toImage();
        core_->Store.SetUnread(0, 0, 8);
        frame_->FeedTree()->RebuildTree();
        item = ItemWithText(tree, QString::fromStdString(longName) + " (8)");
        QVERIFY(item);
        const QImage eight = tree->viewport()->grab(tree->visualItemRect(item)).toImage();
        QCOMPARE(eight.size(), three.size());
        // Same size but different pixels: the change from 3 to 8 is visible, so the shortened text
        // still shows the count at its end.
        QVERIFY(eight != three);
        // The name's start stays in sight too.
        core_->Store.RenameFeed(0, 0, "Xin" + longName.substr(3));
        frame_->FeedTree()->RebuildTree();
        item = ItemWithText(tree, QString::fromStdString("Xin" + longName.substr(3)) + " (8)");
        QVERIFY(item);
        QVERIFY(tree->viewport()->grab(tree->visualItemRect(item)).toImage() != eight);
    }

    void renamingAFeedMovesItsArticlesAndRelabelsIt() {
        // Gives Welt an article file, so the rename has something to move.
        test::WriteTextFile(data_->File("NachrichtenWelt.config"), "<Kestrova/>");
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        tree->setCurrentItem(ItemWithText(tree, "Welt"));
        AnswerNextDialog({"Globus"});
        // Properties on a feed asks for its name. Renaming moves the article file to the new
        // group-plus-name file name and relabels the item and the title.
        frame_->Action(command::Properties)->trigger();
        QVERIFY(ItemWithText(tree, "Globus"));
        // The old file reads as empty once it has been moved.
        QVERIFY(test::ReadTextFile(data_->File("NachrichtenWelt.config")).empty());
        QCOMPARE(test::ReadTextFile(data_->File("NachrichtenGlobus.config")),
                 std::string("<Kestrova/>"));
        QCOMPARE(frame_->windowTitle(), QString("Kestrova - Globus"));
    }

    void aGroupBeingUpdatedCannotBeRenamed() {
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        tree->setCurrentItem(ItemWithText(tree, "Nachrichten"));
        // Marks feed 1 of group 0 as busy by hand, as a running update would, without any network
        // activity.
        core_->BusyFeed = FeedPosition{0, 1};
        QString message;
        CloseNextMessage(&message);
        frame_->Action(command::Properties)->trigger();
        QCOMPARE(message, QString("Diese Gruppe wird gerade aktualisiert. Bitte warten Sie mit dem "
                                  "Umbenennen."));
        // Refused before any change: the store keeps the old group name.
        QCOMPARE(QString::fromStdString(core_->Store.Group(0).Name), QString("Nachrichten"));
    }

    void opmlExportFromTheFileMenuWritesTheFileNamedInTheDialog() {
        const QString target = QString::fromStdString(data_->File("abos"));
        // The save dialog: the name typed into the field that has the focus, Return saves.
        bool answered = false;
        QTimer dialogWatch;
        connect(&dialogWatch, &QTimer::timeout, [&answered, target] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible() || answered) {
                return;
            }
            QWidget* field = QApplication::focusWidget();
            // Typing goes only to a field inside the dialog. While the focus is elsewhere the
            // dialog is activated and the next tick tries again.
            if (field == nullptr || !dialog->isAncestorOf(field)) {
                dialog->activateWindow();
                return;
            }
            answered = true;
            // Ctrl+A selects whatever the field holds, so the typed path replaces it instead of
            // being appended.
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            // The full path inside the test's data directory, without an extension.
            QTest::keyClicks(field, target);
            QTest::keyClick(field, Qt::Key_Return);
        });
        dialogWatch.start(50);

        // The menu bar's Alt keys reach only the active window; on a busy desktop the window
        // manager may not have activated it yet.
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get(), 5000));
        QWidget* focused = QApplication::focusWidget();
        // Alt+D is sent to the focused widget, or to the frame if nothing has focus, and opens the
        // file menu.
        QTest::keyClick(focused != nullptr ? focused : frame_.get(), Qt::Key_D,
                        Qt::AltModifier);  // the Datei menu
        QMenu* menu = nullptr;
        // Waits until the menu pops up and takes it as the active popup.
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        QAction* exportAction = frame_->Action(command::OpmlExport);
        QVERIFY(menu->actions().contains(exportAction));
        QCOMPARE(exportAction->text().remove('&'), QString("OPML exportieren..."));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exportAction).center());

        QTRY_VERIFY(answered);
        // The dialog adds the extension other readers look for.
        QTRY_VERIFY(FileExists(data_->File("abos.opml")));
        const std::string written = test::ReadTextFile(data_->File("abos.opml"));
        QVERIFY(written.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QVERIFY(written.find("<outline text=\"Nachrichten\" title=\"Nachrichten\">") !=
                std::string::npos);
        // The Technik feed's link from kConfig must appear as an outline's xmlUrl.
        QVERIFY(written.find("xmlUrl=\"" + server_->Url("/technik.xml") + "\"") !=
                std::string::npos);
    }

    void hidingToTheTrayAndBackKeepsTheShownFeed() {
        QVERIFY2(frame_->TrayIcon(), "the test runs with a system tray (with_tray.sh)");
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        tree->setCurrentItem(ItemWithText(tree, "Welt"));
        // The configuration file is removed, so its reappearance below shows that hiding into the
        // tray saved it.
        std::remove(data_->File("Kestrova.config").c_str());
        frame_->close();  // the close box
        QTRY_VERIFY(!frame_->isVisible());
        QVERIFY(frame_->InTray());
        QVERIFY(!test::ReadTextFile(data_->File("Kestrova.config")).empty());
        frame_->UpdateCommandStates();
        // While hidden, the show/hide command offers to bring the window back. Its text flips once
        // the window is shown again.
        QCOMPARE(frame_->Action(command::ShowHide)->text(), QString("Maximieren"));
        frame_->Action(command::ShowHide)->trigger();
        QTRY_VERIFY(frame_->isVisible());
        QVERIFY(!frame_->InTray());
        // The feed selected before hiding is still current once the window comes back.
        QCOMPARE(tree->currentItem()->text(0), QString("Welt"));
        frame_->UpdateCommandStates();
        QCOMPARE(frame_->Action(command::ShowHide)->text(), QString("Minimieren"));
        QCOMPARE(frame_->Action(command::ToggleScheduler)->text(), QString("Zeitplaner starten"));
        // The scheduler command's text follows the core's scheduler state after
        // UpdateCommandStates. The state is set back to off at the end so it does not carry on.
        core_->SetScheduler(true);
        frame_->UpdateCommandStates();
        QCOMPARE(frame_->Action(command::ToggleScheduler)->text(), QString("Zeitplaner beenden"));
        core_->SetScheduler(false);
    }

    void deletingAFeedAndAGroupRemovesTheirFiles() {
        test::WriteTextFile(data_->File("NachrichtenWelt.config"), "<Kestrova/>");
        test::WriteTextFile(data_->File("NachrichtenTechnik.config"), "<Kestrova/>");
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        tree->setCurrentItem(ItemWithText(tree, "Welt"));
        QString question;
        // Answers the delete question with the Yes button and keeps its text.
        QTimer::singleShot(50, [&question] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        // The Delete key on the tree asks first and removes the feed's article file along with it.
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(question, QString("Wollen Sie den Feed \"Welt\" wirklich löschen?"));
        QVERIFY(!ItemWithText(tree, "Welt"));
        QVERIFY(!FileExists(data_->File("NachrichtenWelt.config")));
        QCOMPARE(core_->Store.FeedCount.load(), 1);

        tree->setCurrentItem(ItemWithText(tree, "Nachrichten"));
        QTimer::singleShot(50, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            box->button(QMessageBox::Yes)->click();
        });
        // Deleting the group removes its remaining feed's file, which brings the feed count to 0.
        frame_->Action(command::Delete)->trigger();
        QVERIFY(!ItemWithText(tree, "Nachrichten"));
        QVERIFY(!FileExists(data_->File("NachrichtenTechnik.config")));
        QCOMPARE(core_->Store.FeedCount.load(), 0);
        QCOMPARE(core_->Store.GroupCount(), 1);  // the slot stays, marked deleted
        frame_->UpdateCommandStates();
        QVERIFY(!frame_->Action(command::NewFeed)->isEnabled());  // no group left
    }

    // Return in the question deletes only where no stored articles go with it.
    void returnDeletesOnlyWhatHasNoArticles_data() {
        // item is the row to delete, articles whether Welt gets an article file first, and deleted
        // the expected outcome of pressing Return in the question.
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("articles");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("feed with articles") << "Welt" << true << false;
        QTest::newRow("feed without") << "Welt" << false << true;
        // The group row also writes Welt's file, so the group has a feed with articles and Return
        // must not delete it.
        QTest::newRow("group with feeds") << "Nachrichten" << true << false;
    }

    void returnDeletesOnlyWhatHasNoArticles() {
        QFETCH(QString, item);
        QFETCH(bool, articles);
        QFETCH(bool, deleted);
        if (articles) {
            test::WriteTextFile(data_->File("NachrichtenWelt.config"), "<Kestrova/>");
        }
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        Click(tree, ItemWithText(tree, item));
        // The Delete key is sent to the focus widget, so the tree must hold the focus first.
        QTRY_VERIFY(tree->hasFocus());
        // Answers the question once it shows and has the focus, however long that takes.
        QString question;
        QTimer answer;
        // Each 20 ms tick checks for a message box that holds the focus. Return is pressed only
        // once, since a non-empty question ends further answers.
        connect(&answer, &QTimer::timeout, [&question] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QWidget* focus = QApplication::focusWidget();
            if (box == nullptr || !question.isEmpty() || focus == nullptr ||
                !box->isAncestorOf(focus)) {
                return;
            }
            question = box->text();
            QTest::keyClick(focus, Qt::Key_Return);
        });
        answer.start(20);
        // Blocks in the question's modal loop until the timer presses Return, so the timer must
        // already be running.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        answer.stop();
        QVERIFY(!question.isEmpty());
        QCOMPARE(ItemWithText(tree, item) == nullptr, deleted);
        // The file should survive only when it was written and Return kept it. In the "feed
        // without" row no file was ever written, so false is expected there too.
        QCOMPARE(FileExists(data_->File("NachrichtenWelt.config")), articles && !deleted);
    }

    void saveStateWritesTheConfigurationAndSelectsTheRoot() {
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        tree->setCurrentItem(ItemWithText(tree, "Welt"));
        ItemWithText(tree, "Nachrichten")->setExpanded(false);
        // Removed, so the check below reads a file that SaveState itself wrote.
        std::remove(data_->File("Kestrova.config").c_str());
        frame_->SaveState();
        // SaveState leaves the root current, moving the selection away from Welt.
        QCOMPARE(tree->currentItem()->text(0), QString("RSS Feeds"));
        const std::string saved = test::ReadTextFile(data_->File("Kestrova.config"));
        // The collapsed group is stored with Expanded false.
        QVERIFY(saved.find("<Name>Nachrichten</Name><Expanded>false</Expanded>") !=
                std::string::npos);
    }

    void aDamagedConfigurationIsReportedInAMessageBoxAtStart() {
        // Drops the window and core from init, so a fresh start reads the damaged file written
        // next.
        frame_.reset();
        core_.reset();
        // The content breaks off without its closing tags and has a bare '&' in the first feed's
        // name, so it cannot be read whole.
        const std::string content =
            "<Kestrova><GroupList><Group1><Name>Nachrichten</Name>"
            "<FeedList Link=\"http://a.example/\" Desc=\"Tom & Jerry\" ID=\"1\"/>"
            "<FeedList Link=\"http://b.example/\" Desc=\"Welt\" ID=\"2\"/>";
        test::WriteTextFile(data_->File("Kestrova.config"), content);
        core_ = std::make_unique<CAppCore>();
        StartupOptions options;
        options.DataDirectory = data_->Path();
        options.LanguageFolder = data_->Path();
        QCOMPARE(core_->Start(options), StartupResult::Started);
        frame_ = std::make_unique<CMainFrame>(*core_);
        frame_->SetWindowShown(true);
        frame_->show();
        QTRY_VERIFY_WITH_TIMEOUT(FileProblemBox() != nullptr, 5000);
        QMessageBox* box = FileProblemBox();
        // The box names the damaged file and a file name starting "Kestrova.config.damaged-".
        QVERIFY(box->text().contains(QString::fromStdString(data_->File("Kestrova.config"))));
        QVERIFY(box->text().contains("Kestrova.config.damaged-"));
        // What was read whole is there.
        QVERIFY(ItemWithText(frame_->FeedTree()->Tree(), "Welt"));
        // Return closes the box. The next wait checks that no other file-problem box follows.
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(FileProblemBox() == nullptr);
    }

    void aFailedSaveIsReportedOnceInABoxThenInTheStatusBarAndExitAsks() {
        // A directory where the file should be: not even root can write over it.
        std::filesystem::remove(data_->File("Kestrova.config"));
        std::filesystem::create_directory(data_->File("Kestrova.config"));
        AnswerNextDialog({"Sport"});
        // Adding a group saves the configuration. This first failure is reported in a box naming
        // the file.
        frame_->Action(command::NewGroup)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(FileProblemBox() != nullptr, 5000);
        QVERIFY(FileProblemBox()->text().contains(
            QString::fromStdString(data_->File("Kestrova.config"))));
        QTest::keyClick(FileProblemBox(), Qt::Key_Return);
        QTRY_VERIFY(FileProblemBox() == nullptr);

        // The next failure goes to the status bar.
        AnswerNextDialog({"Kultur"});
        frame_->Action(command::NewGroup)->trigger();
        // The second failure names the file in the status bar instead.
        QTRY_VERIFY_WITH_TIMEOUT(
            frame_->StatusText().contains(QString::fromStdString(data_->File("Kestrova.config"))),
            5000);
        // Waits 1.5 s to make sure no late box shows up for the second failure.
        QTest::qWait(1500);
        QVERIFY(FileProblemBox() == nullptr);

        // Exit asks first; No keeps the program, and everything, as it was.
        QString question;
        QTimer answer;
        // Answers the first visible box that is not a file-problem box, then stops the timer so
        // only one answer is given.
        QObject::connect(&answer, &QTimer::timeout, [&question, &answer] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(window);
                if (box && box->isVisible() && box->objectName() != "FileProblemMessage") {
                    answer.stop();
                    question = box->text();
                    QTest::keyClick(box, Qt::Key_Return);  // No is the default
                    return;
                }
            }
        });
        answer.start(20);
        frame_->Action(command::Exit)->trigger();
        // The exit question names the file that could not be saved.
        QVERIFY(question.contains(QString::fromStdString(data_->File("Kestrova.config"))));
        QVERIFY(frame_->isVisible());
        // Answering No keeps the window and all three groups in memory: Nachrichten, Sport and
        // Kultur.
        QCOMPARE(core_->Store.GroupCount(), 3);

        // Once the way is free, the next save writes it all.
        std::filesystem::remove_all(data_->File("Kestrova.config"));
        // With the directory gone, SaveState succeeds and writes both groups added while saving
        // failed.
        QVERIFY(frame_->SaveState());
        const std::string saved = test::ReadTextFile(data_->File("Kestrova.config"));
        QVERIFY(saved.find("<Name>Sport</Name>") != std::string::npos);
        QVERIFY(saved.find("<Name>Kultur</Name>") != std::string::npos);
    }

    void aShownListThatCannotBeSavedStaysInMemoryForTheNextTry() {
        // Two default-constructed articles, both counted as unread, so selecting the feed shows
        // "(2)".
        ArticleList articles(2);
        articles[0].Title = "Erster";
        articles[1].Title = "Zweiter";
        SaveArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Update, articles);
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        Click(tree, ItemWithText(tree, "Technik (3)"));
        QVERIFY(ItemWithText(tree, "Technik (2)"));
        // The file cannot be replaced any more: a directory stands in its way.
        std::filesystem::remove(data_->File("NachrichtenTechnik.config"));
        // The directory blocks every later write of this article file.
        std::filesystem::create_directory(data_->File("NachrichtenTechnik.config"));
        CViewRight1* list = frame_->ArticleList();
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        // Deletes the first article from the shown list. Only the list in memory changes at this
        // point.
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->model()->rowCount(), 1);

        // Leaving the feed tries to save its list, and the blocked file makes the problem box
        // appear.
        Click(tree, ItemWithText(tree, "Welt"));
        QTRY_VERIFY_WITH_TIMEOUT(FileProblemBox() != nullptr, 5000);
        QTest::keyClick(FileProblemBox(), Qt::Key_Return);
        QTRY_VERIFY(FileProblemBox() == nullptr);
        // Back on the feed, the list is as it was left, deletion and all.
        Click(tree, ItemWithText(tree, "Technik (1)"));
        // The list still has one row: the unsaved list was kept in memory rather than reloaded
        // from the file.
        QCOMPARE(list->model()->rowCount(), 1);

        // Once the way is free, leaving the feed writes it.
        std::filesystem::remove(data_->File("NachrichtenTechnik.config"));
        // Only the file is removed, because the directory is empty. Leaving the feed again writes
        // the list kept in memory.
        Click(tree, ItemWithText(tree, "Welt"));
        ArticleList saved;
        LoadArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Update, saved);
        // Two entries on disk: the deleted article is kept as inactive rather than dropped, and
        // the other stays active.
        QCOMPARE(saved.size(), std::size_t{2});
        QVERIFY(!saved[0].Active);
        QVERIFY(saved[1].Active);
    }

  private:
    // Filled in init and reset in cleanup, so each test owns its own directory, server, core and
    // window.
    std::unique_ptr<test::TempDir> data_;
    std::unique_ptr<test::HttpTestServer> server_;
    std::unique_ptr<CAppCore> core_;
    std::unique_ptr<CMainFrame> frame_;
};

KESTROVA_GUI_TEST_MAIN(MainFrameTest)

#include "main_frame_test.moc"
