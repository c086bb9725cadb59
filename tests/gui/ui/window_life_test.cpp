// The window's life as a user drives it under a window manager with a system tray: minimising,
// the tray icon, the first showing, the status bar, deleting, importing and saving at once,
// what a later start finds of it.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "core/app/app_core.h"
#include "core/model/article_store.h"
#include "core/model/file_utils.h"
#include "gui/desktop/system_tray.h"
#include "gui/frame/main_frame.h"
#include "gui/list/article_list.h"
#include "gui/settings/settings_list.h"
#include "gui/settings/style_changer_page.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/command_ids.h"
#include "support/gui_test_main.h"
#include "support/http_test_server.h"
#include "support/page_text.h"
#include "support/test_support.h"

using namespace kestrova;
using kestrova::test::PageText;

namespace {

// A page of the browser pane may take its time under load.
constexpr int kPageWait = 15000;

// "Nachrichten" (closed) holds two feeds, "Leer" none. Both feeds point at a closed port.
constexpr const char* kConfig =
    "<Kestrova><GroupList>"
    "<Group1><Name>Nachrichten</Name><Expanded>false</Expanded>"
    "<FeedList Link=\"http://127.0.0.1:9/t\" Desc=\"Technik\" LastCheck=\"\" Unread=\"0\" "
    "ID=\"1\"/>"
    "<FeedList Link=\"http://127.0.0.1:9/w\" Desc=\"Welt\" LastCheck=\"\" Unread=\"0\" ID=\"2\"/>"
    "</Group1><Group2><Name>Leer</Name><Expanded>false</Expanded></Group2>"
    "</GroupList><Settings Schedule=\"false\"/></Kestrova>";

QTreeWidgetItem* ItemWithText(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// The icon's own widget in the notification area, which the user clicks.
QWidget* TrayIconWidget() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QSystemTrayIconSys") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// What the status bar shows the user now: a prompt, or else its own text.
QString ShownStatusText(CMainFrame& frame) {
    if (!frame.statusBar()->currentMessage().isEmpty()) {
        return frame.statusBar()->currentMessage();
    }
    for (const QLabel* label : frame.statusBar()->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) {
            return label->text();
        }
    }
    return {};
}

// Runs `answer` on the next modal window once it is up.
void OnNextModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// Clicks into the text fields of the next dialog in turn, replaces their text with the given
// ones and confirms with Return.
void TypeIntoNextDialog(const QStringList& texts) {
    OnNextModal([texts](QWidget* dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
        if (fields.size() < texts.size()) {
            dialog->close();  // the test fails, but does not hang on the dialog
            QFAIL("the dialog has too few text fields");
        }
        for (int i = 0; i < texts.size(); ++i) {
            QTest::mouseClick(fields[i], Qt::LeftButton);
            QTest::keyClick(fields[i], Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(fields[i], texts[i]);
        }
        QTest::keyClick(fields[texts.size() - 1], Qt::Key_Return);
    });
}

}  // namespace

// A helper that failed has reported it; the test stops there.
#define STEP(call)                        \
    do {                                  \
        call;                             \
        if (QTest::currentTestFailed()) { \
            return;                       \
        }                                 \
    } while (false)
#define START(...) STEP(Start(__VA_ARGS__))

class WindowLifeTest : public QObject {
    Q_OBJECT

  private slots:
    // The desktop's own file dialog, where there is one, is no Qt widget a test can type into.
    void initTestCase() { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void init() {
        data_ = std::make_unique<test::TempDir>();
        test::WriteTextFile(data_->File("Kestrova.config"), kConfig);
        QSettings().clear();
    }

    void cleanup() {
        frame_.reset();
        core_.reset();
        data_.reset();
    }

    void minimisingAndRestoringFromTheTrayKeepsTheNavigationPane() {
        START(true);
        frame_->showMinimized();  // what the window manager's button asks for
        QTRY_VERIFY(frame_->InTray());
        QTRY_VERIFY(!frame_->isVisible());
        STEP(DoubleClickTrayIcon());
        QTRY_VERIFY(frame_->isVisible());
        QTRY_VERIFY(frame_->NavigationPane()->isVisible());
        QVERIFY(frame_->Action(command::ToggleNavigation)->isChecked());
        QVERIFY(!frame_->NavigationPane()->isHidden());
    }

    void theTrayIconTogglesOnDoubleClickOnly() {
        START(true);
        QVERIFY2(frame_->TrayIcon(), "the test runs with a system tray (with_tray.sh)");
        QVERIFY(TrayIconWidget());
        QTest::mouseClick(TrayIconWidget(), Qt::LeftButton);
        QTest::qWait(300);
        QVERIFY(frame_->isVisible());
        QVERIFY(!frame_->InTray());

        STEP(DoubleClickTrayIcon());
        QTRY_VERIFY(!frame_->isVisible());
        QVERIFY(frame_->InTray());
        QTest::mouseClick(TrayIconWidget(), Qt::LeftButton);
        QTest::qWait(300);
        QVERIFY(!frame_->isVisible());
        STEP(DoubleClickTrayIcon());
        QTRY_VERIFY(frame_->isVisible());
        QVERIFY(!frame_->InTray());

        // The menu's first item is what a double-click does, but it is not drawn bold.
        QMenu* menu = frame_->TrayIcon()->Menu();
        QCOMPARE(menu->actions().first(), frame_->Action(command::ShowHide));
        QCOMPARE(menu->defaultAction(), nullptr);
    }

    // The first start's window, un-maximised, fits the screen; made as small as 640 x 480 it
    // still shows the address field and a browser to read in, even below a tall article list.
    void aSmallWindowStillReads() {
        std::string config = kConfig;
        config.replace(config.find("<Settings "), 10, "<Settings RightViewY=\"400\" ");
        test::WriteTextFile(data_->File("Kestrova.config"), config);
        START(true);
        const QRect screen = frame_->screen()->availableGeometry();
        frame_->showNormal();
        // Once the window manager has given the window its own size back.
        QTRY_VERIFY(!frame_->isMaximized() && frame_->frameGeometry().width() < screen.width());
        QVERIFY2(frame_->width() >= 640 && frame_->height() >= 480,
                 qPrintable(QString("%1 x %2").arg(frame_->width()).arg(frame_->height())));
        QVERIFY(frame_->frameGeometry().height() <= screen.height());

        frame_->resize(640, 480);
        QTRY_COMPARE(frame_->size(), QSize(640, 480));
        QWidget* field = frame_->findChild<QWidget*>("AddressField");
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible());
        QVERIFY(field->width() >= 100);
        const QRect fieldOnWindow(field->mapTo(frame_.get(), QPoint(0, 0)), field->size());
        QVERIFY(frame_->rect().contains(fieldOnWindow));
        QWidget* browser = frame_->findChild<QWidget*>("BrowserPane");
        QVERIFY(browser);
        QVERIFY2(browser->height() >= 150, qPrintable(QString::number(browser->height())));
    }

    void startedHiddenTheFirstShowingRestoresTheSavedPlacement() {
        START(true);
        frame_->showNormal();
        frame_->resize(900, 600);
        QTRY_COMPARE(frame_->size(), QSize(900, 600));
        frame_->close();  // the close box hides into the tray and saves the placement
        QTRY_VERIFY(frame_->InTray());
        frame_.reset();
        core_.reset();

        START(false);  // "start minimised": only the tray icon
        QVERIFY(!frame_->isVisible());
        STEP(DoubleClickTrayIcon());
        QTRY_VERIFY(frame_->isVisible());
        QTRY_COMPARE(frame_->size(), QSize(900, 600));
    }

    void aNewlyShownFeedStartsAtTheTop() {
        ArticleList many;
        for (int i = 0; i < 200; ++i) {
            CRSSFeed article;
            article.Title = "Artikel " + std::to_string(i);
            article.Date = "01 DEC 2026 10:00:00";
            many.push_back(article);
        }
        SaveArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Update, many);
        SaveArticles(data_->File("NachrichtenWelt.config"), ArticleFileMode::Update, many);
        START(true);
        STEP(ExpandWithKeys("Nachrichten"));
        STEP(ClickItem("Technik"));
        CViewRight1* list = frame_->ArticleList();
        QTRY_COMPARE(list->model()->rowCount(), 200);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        QTRY_VERIFY(list->verticalScrollBar()->value() > 0);
        STEP(ClickItem("Welt"));
        QTRY_COMPARE(list->model()->rowCount(), 200);
        QCOMPARE(list->verticalScrollBar()->value(), 0);
    }

    void aFailedFeedsStatusTextSurvivesThePointerPassingOverButtonsAndMenus() {
        START(true, /*english=*/true);
        STEP(ExpandWithKeys("Nachrichten"));
        STEP(ClickItem("Welt"));
        QToolBar* toolBar = frame_->findChild<QToolBar*>("ToolBar");
        QTest::mouseClick(toolBar->widgetForAction(frame_->Action(command::Update)),
                          Qt::LeftButton);
        // The text names the feed and then says why it failed.
        QTRY_VERIFY_WITH_TIMEOUT(
            ShownStatusText(*frame_).startsWith("The RSS feed Welt could not be updated."), 10000);
        const QString failed = ShownStatusText(*frame_);

        // The pointer rests on a button: its prompt may cover the text for that time.
        QWidget* button = toolBar->widgetForAction(frame_->Action(command::NewGroup));
        QTest::mouseMove(button);
        QTRY_COMPARE(ShownStatusText(*frame_), QString("Adds a new group."));
        QTest::mouseMove(frame_->FeedTree()->Tree()->viewport());
        QTRY_COMPARE(ShownStatusText(*frame_), failed);

        // The pointer passes over the items of an open menu, which is then closed.
        QMenu* file = frame_->menuBar()->actions().first()->menu();
        file->popup(frame_->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(file->isVisible());
        QTest::mouseMove(file, file->actionGeometry(frame_->Action(command::Update)).center());
        QTRY_COMPARE(ShownStatusText(*frame_), QString("Updates the selected RSS feeds."));
        QTest::keyClick(file, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        QTRY_COMPARE(ShownStatusText(*frame_), failed);
    }

    void importingOpmlKeepsTheGroupsTheUserOpenedAndSavesAtOnce() {
        START(true);
        STEP(ExpandWithKeys("Nachrichten"));
        std::remove(data_->File("Kestrova.config").c_str());
        test::WriteTextFile(data_->File("three_feeds.opml"),
                            test::ReadTextFile(test::DataFile("opml/three_feeds.opml")));
        OnNextModal([](QWidget* dialog) {
            QVERIFY(qobject_cast<QFileDialog*>(dialog));
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(field);
            QTest::keyClicks(field, "three_feeds.opml");  // the dialog opens in the data folder
            QTest::qWait(200);
            // A proposal of the completer takes a Return for itself: Escape closes it first.
            QPointer<QWidget> open = dialog;
            for (int i = 0; i < 5 && open && open->isVisible(); ++i) {
                QWidget* popup = QApplication::activePopupWidget();
                QTest::keyClick(popup ? popup : field, popup ? Qt::Key_Escape : Qt::Key_Return);
                QTest::qWait(200);
            }
        });
        frame_->Action(command::OpmlImport)->trigger();
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        QVERIFY(ItemWithText(tree, "Erster Feed"));
        QVERIFY(ItemWithText(tree, "Nachrichten")->isExpanded());
        const std::string saved = test::ReadTextFile(data_->File("Kestrova.config"));
        QVERIFY(saved.find("<Name>Technik</Name>") != std::string::npos);
        QVERIFY(saved.find("<Name>Nachrichten</Name><Expanded>true</Expanded>") !=
                std::string::npos);
    }

    // Each change of the groups and feeds reaches the file at once, without a hide or exit.
    void everyChangeOfGroupsAndFeedsIsSavedAtOnce_data() {
        QTest::addColumn<QString>("select");
        QTest::addColumn<int>("command");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("gone");
        QTest::newRow("new group") << "RSS Feeds" << int(command::NewGroup) << QStringList{"Kultur"}
                                   << "<Name>Kultur</Name>"
                                   << "";
        QTest::newRow("new feed") << "Leer" << int(command::NewFeed)
                                  << QStringList{"Radio", "SERVER/r"} << "Desc=\"Radio\""
                                  << "";
        QTest::newRow("renamed group")
            << "Leer" << int(command::Properties) << QStringList{"Sport"} << "<Name>Sport</Name>"
            << "<Name>Leer</Name>";
        QTest::newRow("renamed feed")
            << "Welt" << int(command::Properties) << QStringList{"Globus"} << "Desc=\"Globus\""
            << "Desc=\"Welt\"";
    }

    void everyChangeOfGroupsAndFeedsIsSavedAtOnce() {
        QFETCH(QString, select);
        QFETCH(int, command);
        QFETCH(QStringList, typed);
        QFETCH(QString, saved);
        QFETCH(QString, gone);
        // A new feed's address is read before it is taken: a feed that answers.
        test::HttpTestServer server;
        server.Serve("/r", 200, "<rss version='2.0'><channel><title>Radio</title></channel></rss>",
                     "application/rss+xml");
        typed.replaceInStrings("SERVER", QString::fromStdString(server.Url("")));
        START(true);
        STEP(ExpandWithKeys("Nachrichten"));
        STEP(ClickItem(select));
        std::remove(data_->File("Kestrova.config").c_str());
        TypeIntoNextDialog(typed);
        frame_->Action(command)->trigger();
        const std::string file = test::ReadTextFile(data_->File("Kestrova.config"));
        QVERIFY2(file.find(saved.toStdString()) != std::string::npos, file.c_str());
        QVERIFY2(gone.isEmpty() || file.find(gone.toStdString()) == std::string::npos,
                 file.c_str());
    }

    // Hidden while a feed's article is open, the window comes back to that feed and article.
    void theWindowComesBackFromTheTrayToTheFeedAndArticleItShowed() {
        ArticleList articles;
        for (const char* title : {"Erste", "Zweite", "Dritte"}) {
            CRSSFeed article;
            article.Title = title;
            article.Description = std::string("Text der ") + title;
            article.Guid = title;
            article.Date = "01 DEC 2026 10:00:00";
            articles.push_back(article);
        }
        SaveArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Update, articles);
        START(true);
        STEP(ExpandWithKeys("Nachrichten"));
        STEP(ClickItem("Technik"));
        CViewRight1* list = frame_->ArticleList();
        QTRY_COMPARE(list->model()->rowCount(), 3);
        const QModelIndex second = list->model()->index(1, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
        QTRY_VERIFY_WITH_TIMEOUT(PageText(frame_->Browser()).contains("Text der Zweite"),
                                 kPageWait);
        const QUrl pageBefore = frame_->Browser()->url();

        frame_->close();  // the close box
        QTRY_VERIFY(frame_->InTray());
        QTRY_VERIFY(!frame_->isVisible());
        STEP(DoubleClickTrayIcon());
        QTRY_VERIFY(frame_->isVisible());
        QVERIFY(frame_->FeedTree()->Tree()->currentItem()->text(0).startsWith("Technik"));
        QVERIFY(frame_->windowTitle().startsWith("Kestrova - Technik"));
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().data().toString(), QString("Zweite"));
        // Shown anew, not the page left over from before the hiding.
        QTRY_VERIFY_WITH_TIMEOUT(frame_->Browser()->url() != pageBefore &&
                                     PageText(frame_->Browser()).contains("Text der Zweite"),
                                 kPageWait);
    }

    // The width the user drags the title column to is written at once and comes back at the
    // next start, even when the program never ended properly.
    void aColumnWidthIsKeptWithoutAnExit() {
        START(true);
        CViewRight1* list = frame_->ArticleList();
        QHeaderView* header = list->header();
        QTRY_VERIFY(header->isVisible() && header->sectionSize(0) > 300);
        const int before = header->sectionSize(0);
        // The pointer on the line between the two headings, dragged 150 pixels to the left.
        const int y = header->height() / 2;
        const int edge = header->sectionViewportPosition(0) + before - 1;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        for (int x = edge - 10; x >= edge - 150; x -= 10) {
            QTest::mouseMove(header->viewport(), QPoint(x, y));
        }
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge - 150, y));
        const int dragged = header->sectionSize(0);
        QVERIFY2(dragged < before - 100, qPrintable(QString("%1 -> %2").arg(before).arg(dragged)));
        QTRY_VERIFY(QSettings().contains("ArticleList/ColumnWidths"));

        frame_.reset();  // no exit, no hiding: as if the program had been killed
        core_.reset();
        START(true);
        QTRY_COMPARE(frame_->ArticleList()->header()->sectionSize(0), dragged);
        // A window of another width keeps the user's width.
        frame_->showNormal();
        frame_->resize(900, 650);
        QTRY_COMPARE(frame_->size(), QSize(900, 650));
        QCOMPARE(frame_->ArticleList()->header()->sectionSize(0), dragged);
    }

    // The height the user drags the article list to comes back at the next start, even when
    // the program never ended properly.
    void theListHeightIsKeptWithoutAnExit() {
        START(true);
        auto* splitter = frame_->findChild<QSplitter*>("ArticleSplitter");
        QVERIFY(splitter);
        QTRY_VERIFY(splitter->isVisible() && splitter->sizes().first() > 0);
        const int before = splitter->sizes().first();
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(handle, grip + QPoint(0, 10 * step));
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 100));
        const int dragged = splitter->sizes().first();
        QVERIFY2(dragged > before + 50, qPrintable(QString("%1 -> %2").arg(before).arg(dragged)));
        QTRY_VERIFY(test::ReadTextFile(data_->File("Kestrova.config"))
                        .find("RightViewY=\"" + std::to_string(dragged) + "\"") !=
                    std::string::npos);

        frame_.reset();  // as if killed
        core_.reset();
        START(true);
        splitter = frame_->findChild<QSplitter*>("ArticleSplitter");
        QTRY_COMPARE(splitter->sizes().first(), dragged);
    }

    // The scheme box names the scheme whose colours are in use, also right after a start.
    void theSchemeBoxShowsTheSchemeInUseAfterAStart() {
        std::string config = kConfig;  // the colours of "Rose"
        config.replace(config.find("<Settings "), 10,
                       "<Settings ColorBackgroundR=\"202\" ColorBackgroundG=\"166\" "
                       "ColorBackgroundB=\"179\" ColorEffectR=\"164\" ColorEffectG=\"118\" "
                       "ColorEffectB=\"143\" ");
        test::WriteTextFile(data_->File("Kestrova.config"), config);
        START(true);
        QComboBox* schemes = nullptr;
        STEP(schemes = OpenSchemeBox());
        QCOMPARE(schemes->currentText(), QString("Rose"));

        // The last scheme, chosen with the keyboard, is what the next start shows.
        QTest::keyClick(schemes, Qt::Key_End);
        QCOMPARE(schemes->currentText(), QString("Flieder"));
        QTRY_VERIFY(test::ReadTextFile(data_->File("Kestrova.config"))
                        .find("ColorBackgroundR=\"146\" ColorBackgroundG=\"139\"") !=
                    std::string::npos);
        frame_.reset();  // as if killed
        core_.reset();
        START(true);
        STEP(schemes = OpenSchemeBox());
        QCOMPARE(schemes->currentText(), QString("Flieder"));
    }

    void deletingAskWithTheNameAndNoIsTheDefaultForAGroupWithFeeds() {
        START(true);
        STEP(ClickItem("Nachrichten"));
        QString question;
        OnNextModal([&question](QWidget* box) {
            question = qobject_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, Qt::Key_Return);  // a hasty Return
        });
        QTest::keyClick(frame_->FeedTree()->Tree(), Qt::Key_Delete);
        QCOMPARE(question, QString("Wollen Sie die Gruppe \"Nachrichten\" mit 2 Feeds wirklich "
                                   "löschen?"));
        QVERIFY(ItemWithText(frame_->FeedTree()->Tree(), "Nachrichten"));
        QCOMPARE(core_->Store.FeedCount.load(), 2);

        STEP(ExpandWithKeys("Nachrichten"));
        STEP(ClickItem("Welt"));
        std::remove(data_->File("Kestrova.config").c_str());
        OnNextModal([&question](QWidget* box) {
            question = qobject_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, Qt::Key_Return);  // Yes is the default for one feed
        });
        QTest::keyClick(frame_->FeedTree()->Tree(), Qt::Key_Delete);
        QCOMPARE(question, QString("Wollen Sie den Feed \"Welt\" wirklich löschen?"));
        QVERIFY(!ItemWithText(frame_->FeedTree()->Tree(), "Welt"));
        std::string file = test::ReadTextFile(data_->File("Kestrova.config"));
        QVERIFY(file.find("Desc=\"Welt\"") == std::string::npos);
        QVERIFY(file.find("Desc=\"Technik\"") != std::string::npos);

        STEP(ClickItem("Leer"));
        OnNextModal([&question](QWidget* box) {
            question = qobject_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, Qt::Key_Return);  // an empty group: Yes is the default
        });
        QTest::keyClick(frame_->FeedTree()->Tree(), Qt::Key_Delete);
        QCOMPARE(question, QString("Wollen Sie die Gruppe \"Leer\" wirklich löschen?"));
        QVERIFY(!ItemWithText(frame_->FeedTree()->Tree(), "Leer"));
        file = test::ReadTextFile(data_->File("Kestrova.config"));
        QVERIFY(file.find("<Name>Leer</Name>") == std::string::npos);
    }

  private:
    // Starts as the program does; `shown` false is "start minimised" into the tray.
    void Start(bool shown, bool english = false) {
        core_ = std::make_unique<CAppCore>();
        StartupOptions options;
        options.DataDirectory = data_->Path();
        if (english) {
            options.LanguageFolder = KESTROVA_SOURCE_LANGUAGE_DIR;
            options.SavedLanguagePath = std::string(KESTROVA_SOURCE_LANGUAGE_DIR) + "en-en.lng";
        } else {
            options.LanguageFolder = data_->Path();  // no language files: the German texts
        }
        QCOMPARE(core_->Start(options), StartupResult::Started);
        QTRY_VERIFY_WITH_TIMEOUT(CSystemTray::Available(), 20000);  // the tray may be starting
        frame_ = std::make_unique<CMainFrame>(*core_);
        if (shown) {
            frame_->ShowAtStart(false);
            QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
            frame_->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        } else {
            frame_->SetInTray(true);
        }
        QTRY_VERIFY(TrayIconWidget());
    }

    void DoubleClickTrayIcon() {
        QWidget* icon = TrayIconWidget();
        QVERIFY(icon);
        QTest::mouseDClick(icon, Qt::LeftButton);
    }

    // Selects a tree item with the mouse, as the user clicks it.
    void ClickItem(const QString& text) {
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        QTreeWidgetItem* item = ItemWithText(tree, text);
        QVERIFY2(item, qPrintable(text));
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
        QTRY_COMPARE(tree->currentItem(), item);
    }

    // The design page, opened with the settings tab and its button; the scheme box has the
    // keyboard focus.
    QComboBox* OpenSchemeBox() {
        QTabBar* tabs = frame_->NavigationSheet()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QToolButton* design = frame_->SettingsList()->Button(CDlgLeftList::kDesignId);
        [&] { QTRY_VERIFY(design->isVisible()); }();
        QTest::mouseClick(design, Qt::LeftButton);
        auto* schemes = frame_->DesignPage()->findChild<QComboBox*>();
        [&] { QTRY_VERIFY(schemes && schemes->isVisible()); }();
        if (schemes) {
            schemes->setFocus(Qt::TabFocusReason);
        }
        return schemes;
    }

    // Selects a group and opens it with the Right key.
    void ExpandWithKeys(const QString& group) {
        STEP(ClickItem(group));
        QTest::keyClick(frame_->FeedTree()->Tree(), Qt::Key_Right);
        QTRY_VERIFY(ItemWithText(frame_->FeedTree()->Tree(), group)->isExpanded());
    }

    std::unique_ptr<test::TempDir> data_;
    std::unique_ptr<CAppCore> core_;
    std::unique_ptr<CMainFrame> frame_;
};

KESTROVA_GUI_TEST_MAIN(WindowLifeTest)

#include "window_life_test.moc"
