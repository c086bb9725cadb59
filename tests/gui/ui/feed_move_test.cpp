// Moving a feed into another group, by dragging it in the tree and through its properties
// dialog, as a user would, under a real X server.
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "core/app/app_core.h"
#include "core/model/article_store.h"
#include "core/model/config_file.h"
#include "core/model/file_problems.h"
#include "core/model/file_utils.h"
#include "gui/frame/main_frame.h"
#include "gui/list/article_list.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/command_ids.h"
#include "support/gui_test_main.h"
#include "support/test_support.h"

using namespace kestrova;

namespace {

constexpr const char* kConfig =
    "<Kestrova><GroupList>"
    "<Group1><Name>Nachrichten</Name><Expanded>true</Expanded>"
    "<FeedList Link=\"http://127.0.0.1:9/t\" Desc=\"Technik\" LastCheck=\"\" Unread=\"0\" "
    "ID=\"1\"/>"
    "<FeedList Link=\"http://127.0.0.1:9/w\" Desc=\"Welt\" LastCheck=\"\" Unread=\"0\" ID=\"2\"/>"
    "</Group1>"
    "<Group2><Name>Sport</Name><Expanded>true</Expanded>"
    "<FeedList Link=\"http://127.0.0.1:9/f\" Desc=\"Fussball\" LastCheck=\"\" Unread=\"0\" "
    "ID=\"2\"/>"
    "</Group2>"
    "</GroupList><Settings Schedule=\"false\"/></Kestrova>";

CRSSFeed Article(const std::string& title, bool read) {
    CRSSFeed article;
    article.Title = title;
    article.Link = "http://example.org/" + title;
    article.Date = "Sat, 07 Sep 2002 00:00:01 GMT";
    article.PullTime = "2024-01-01 10:00";
    article.Readed = read;
    return article;
}

// One unread and two read articles.
ArticleList WeltArticles() {
    return {Article("w1", false), Article("w2", true), Article("w3", true)};
}

QTreeWidgetItem* ItemWithText(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Waits until the modal dialog has the keyboard focus, as the user sees it before typing.
void WaitForFocusIn(QWidget* dialog) {
    QTRY_VERIFY(dialog->isActiveWindow() && QApplication::focusWidget() != nullptr &&
                QApplication::focusWidget()->window() == dialog);
}

// Presses Tab until the group list has the focus (past the name and the address).
QComboBox* TabToGroupList() {
    for (int i = 0; i < 4 && qobject_cast<QComboBox*>(QApplication::focusWidget()) == nullptr;
         ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return qobject_cast<QComboBox*>(QApplication::focusWidget());
}

void Click(QTreeWidget* tree, QTreeWidgetItem* item) {
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QCOMPARE(tree->currentItem(), item);
}

// Drags `item` onto `target` with the left button: press, moves past the drag distance,
// release over the target. Once started, the drag runs an event loop of its own until the
// button is released, so the moves over the target and the release come from a timer.
void Drag(QTreeWidget* tree, QTreeWidgetItem* item, QTreeWidgetItem* target) {
    QWidget* viewport = tree->viewport();
    const QPoint from = tree->visualItemRect(item).center();
    const QPoint to = tree->visualItemRect(target).center();
    bool released = false;
    QTimer::singleShot(200, viewport, [&] {
        QTest::mouseMove(viewport, (from + to) / 2);
        QTest::mouseMove(viewport, to + QPoint(0, 1));
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        released = true;
    });
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    const int step = QApplication::startDragDistance() + 2;
    QTest::mouseMove(viewport, from + QPoint(step, 0));
    QTest::mouseMove(viewport, from + QPoint(2 * step, 0));
    QTRY_VERIFY(released);
    QTest::qWait(50);  // the move runs once the drag has ended
}

// Answers the next message box with Return and keeps its text. The box runs its own event
// loop inside whatever opened it, so it is watched for from a timer.
void AnswerNextMessage(QString* text) {
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, watch, [watch, text] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                *text = box->text();
                watch->deleteLater();
                watch->stop();
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
        }
    });
    watch->start(20);
}

std::vector<std::string> FeedNames(const CRSSConfig& group) {
    std::vector<std::string> names;
    for (const Subscription& feed : group.Feeds()) {
        names.push_back(feed.Desc);
    }
    return names;
}

}  // namespace

class FeedMoveTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        TakeFileProblems();
        data_ = std::make_unique<test::TempDir>();
        test::WriteTextFile(data_->File("Kestrova.config"), kConfig);
        QVERIFY(SaveArticles(data_->File("NachrichtenWelt.config"), ArticleFileMode::Update,
                             WeltArticles()));
        core_ = std::make_unique<CAppCore>();
        StartupOptions options;
        options.DataDirectory = data_->Path();
        options.LanguageFolder = data_->Path();  // no language files: the German texts
        QCOMPARE(core_->Start(options), StartupResult::Started);
        frame_ = std::make_unique<CMainFrame>(*core_);
        frame_->SetWindowShown(true);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    }

    void cleanup() {
        frame_.reset();
        core_.reset();
        data_.reset();
    }

    void aFeedDraggedOntoAnotherGroupMovesThereWithItsArticlesAndStaysShown() {
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        Click(tree, ItemWithText(tree, "Welt (1)"));
        QTRY_VERIFY(ItemWithText(tree, "Welt (1)"));
        QCOMPARE(frame_->ArticleList()->model()->rowCount(), 3);

        // Onto its own group: nothing happens.
        Drag(tree, ItemWithText(tree, "Welt (1)"), ItemWithText(tree, "Nachrichten"));
        QCOMPARE(ItemWithText(tree, "Welt (1)")->parent(), ItemWithText(tree, "Nachrichten"));

        // While it is being updated, the move is refused.
        core_->DownloadingFeed = FeedPosition{0, 1};
        QString refusal;
        AnswerNextMessage(&refusal);
        Drag(tree, ItemWithText(tree, "Welt (1)"), ItemWithText(tree, "Sport"));
        QTRY_COMPARE(refusal, QString("Dieser Feed wird gerade aktualisiert. Bitte warten Sie "
                                      "mit dem Verschieben."));
        QCOMPARE(ItemWithText(tree, "Welt (1)")->parent(), ItemWithText(tree, "Nachrichten"));
        QVERIFY(FileExists(data_->File("NachrichtenWelt.config")));
        core_->DownloadingFeed = FeedPosition{};

        // Onto another group: the feed goes there, its articles with it.
        Drag(tree, ItemWithText(tree, "Welt (1)"), ItemWithText(tree, "Sport"));
        QTRY_COMPARE(ItemWithText(tree, "Welt (1)")->parent(), ItemWithText(tree, "Sport"));
        QVERIFY(!FileExists(data_->File("NachrichtenWelt.config")));
        ArticleList moved;
        LoadArticles(data_->File("SportWelt.config"), ArticleFileMode::Update, moved);
        QCOMPARE(moved.size(), std::size_t{3});
        QCOMPARE(CountUnreadArticles(data_->File("SportWelt.config")), 1u);
        // Still on screen, and the window says so.
        QCOMPARE(tree->currentItem(), ItemWithText(tree, "Welt (1)"));
        QCOMPARE(frame_->ArticleList()->model()->rowCount(), 3);
        QCOMPARE(frame_->windowTitle(), QString("Kestrova - Welt (1)"));
        // Written down at once, with its count; the ID 2 was taken in Sport.
        CConfig saved;
        LoadConfig(saved, data_->File("Kestrova.config"));
        QCOMPARE(FeedNames(saved.Group(0)), std::vector<std::string>{"Technik"});
        QCOMPARE(FeedNames(saved.Group(1)), (std::vector<std::string>{"Fussball", "Welt"}));
        QCOMPARE(saved.Group(1).Feed(1).Unread, 1u);
        QVERIFY(saved.Group(1).Feed(1).ID != 2u);

        // Dropped onto a feed of another group, a feed goes into that feed's group.
        Drag(tree, ItemWithText(tree, "Technik"), ItemWithText(tree, "Fussball"));
        QTRY_COMPARE(ItemWithText(tree, "Technik")->parent(), ItemWithText(tree, "Sport"));
        QCOMPARE(FeedNames(core_->Store.Group(1)),
                 (std::vector<std::string>{"Fussball", "Welt", "Technik"}));
    }

    void aGroupChosenInThePropertiesDialogTakesTheFeed() {
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        Click(tree, ItemWithText(tree, "Welt (1)"));
        QTRY_VERIFY(ItemWithText(tree, "Welt (1)"));
        bool answered = false;
        QTimer::singleShot(100, [&answered] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            // A failed step must not leave the dialog waiting for ever.
            const auto close = qScopeGuard([&answered, dialog] {
                if (!answered) {
                    QMetaObject::invokeMethod(dialog, "reject");
                }
            });
            WaitForFocusIn(dialog);
            QComboBox* groups = TabToGroupList();
            QVERIFY(groups);
            QCOMPARE(groups->currentText(), QString("Nachrichten"));
            QTest::keyClick(groups, Qt::Key_Down);
            QCOMPARE(groups->currentText(), QString("Sport"));
            QTest::keyClick(groups, Qt::Key_Return);
            answered = true;
        });
        frame_->Action(command::Properties)->trigger();
        QVERIFY(answered);
        QCOMPARE(ItemWithText(tree, "Welt (1)")->parent(), ItemWithText(tree, "Sport"));
        QCOMPARE(tree->currentItem(), ItemWithText(tree, "Welt (1)"));
        QVERIFY(!FileExists(data_->File("NachrichtenWelt.config")));
        QCOMPARE(CountUnreadArticles(data_->File("SportWelt.config")), 1u);
        CConfig saved;
        LoadConfig(saved, data_->File("Kestrova.config"));
        QCOMPARE(FeedNames(saved.Group(1)), (std::vector<std::string>{"Fussball", "Welt"}));
    }

    void aNameTakenInTheChosenGroupKeepsTheDialogOpen() {
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        Click(tree, ItemWithText(tree, "Welt (1)"));
        QString refusal;
        QTimer::singleShot(100, [&refusal] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            const auto close =
                qScopeGuard([dialog] { QMetaObject::invokeMethod(dialog, "reject"); });
            WaitForFocusIn(dialog);
            // The name field has the focus first.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), "Fussball");
            QComboBox* groups = TabToGroupList();
            QVERIFY(groups);
            QTest::keyClick(groups, Qt::Key_Down);
            AnswerNextMessage(&refusal);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Refused, the dialog stays open with what was typed.
            QCOMPARE(QApplication::activeModalWidget(), dialog);
        });
        frame_->Action(command::Properties)->trigger();
        QCOMPARE(refusal,
                 QString("Ein RSS Feed mit diesem Namen existiert bereits in dieser Gruppe."));
        QCOMPARE(ItemWithText(tree, "Welt (1)")->parent(), ItemWithText(tree, "Nachrichten"));
        QVERIFY(FileExists(data_->File("NachrichtenWelt.config")));
    }

  private:
    std::unique_ptr<test::TempDir> data_;
    std::unique_ptr<CAppCore> core_;
    std::unique_ptr<CMainFrame> frame_;
};

KESTROVA_GUI_TEST_MAIN(FeedMoveTest)
#include "feed_move_test.moc"
