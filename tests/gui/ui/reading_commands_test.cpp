// Finding, sorting, keys and bulk read marks in the article list, and the theme's contrast,
// driven through keys and clicks under a real X server.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWebEnginePage>

#include "core/app/app_core.h"
#include "core/model/article_store.h"
#include "core/model/color_scheme.h"
#include "core/model/contrast.h"
#include "gui/article/article_date_text.h"
#include "gui/article/browser_bar.h"
#include "gui/article/browser_view.h"
#include "gui/frame/main_frame.h"
#include "gui/list/article_filter_bar.h"
#include "gui/list/article_list.h"
#include "gui/list/article_list_model.h"
#include "gui/list/article_pane.h"
#include "gui/theme/office_theme.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/command_ids.h"
#include "support/gui_test_main.h"
#include "support/page_text.h"
#include "support/test_support.h"

using namespace kestrova;
using kestrova::test::PageText;

namespace {

// Two groups: Nachrichten with Technik and Welt, Sport with Fussball.
constexpr const char* kConfig =
    "<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded>"
    "<FeedList Link=\"http://127.0.0.1:9/a\" Desc=\"Technik\" LastCheck=\"\" Unread=\"%1\" "
    "ID=\"1\"/>"
    "<FeedList Link=\"http://127.0.0.1:9/b\" Desc=\"Welt\" LastCheck=\"\" Unread=\"%2\" ID=\"2\"/>"
    "</Group1><Group2><Name>Sport</Name><Expanded>true</Expanded>"
    "<FeedList Link=\"http://127.0.0.1:9/c\" Desc=\"Fussball\" LastCheck=\"\" Unread=\"0\" "
    "ID=\"3\"/></Group2></GroupList><Settings Schedule=\"false\"/></Kestrova>";

// Upper bound in milliseconds for waits on pages to load and on feed runs to end.
constexpr int kPageWait = 15000;

// The date is stored as given, so a test can pass text that is no date at all, as "irgendwann".
// The description defaults to "Text of" plus the title, and the link ends in the title.
CRSSFeed Article(const std::string& title, bool read, const std::string& date,
                 const std::string& description = "") {
    CRSSFeed article;
    article.Title = title;
    article.Date = date;
    article.Description = description.empty() ? "Text of " + title : description;
    article.Link = "http://127.0.0.1:9/" + title;
    article.PullTime = "2026-12-01 10:00";
    article.Readed = read;
    return article;
}

// Exact match on the first column anywhere in the tree. An item with a count must be named with
// it, as "Technik (2)", and "Technik" matches only once the count is gone.
QTreeWidgetItem* ItemWithText(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Collects, in order, the URLs that QDesktopServices hands to it once it is registered for http.
// Qt calls the slot by the name given to setUrlHandler, so Open must stay a slot with that name.
class UrlCatcher : public QObject {
    Q_OBJECT

  public:
    QList<QUrl> Opened;

  public slots:
    void Open(const QUrl& url) { Opened.append(url); }
};

// Drops the alpha channel and puts the pixel into the colour form that ContrastRatio and the theme
// take.
std::uint32_t FromPixel(QRgb pixel) {
    return MakeRgb(static_cast<std::uint32_t>(qRed(pixel)),
                   static_cast<std::uint32_t>(qGreen(pixel)),
                   static_cast<std::uint32_t>(qBlue(pixel)));
}

}  // namespace

// init writes the feeds with Technik at 2 unread and Welt at 1, then starts the window. The list's
// remembered settings are removed before and after each test, because the sorting test stores its
// order there.
class ReadingCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        QSettings().remove("ArticleList");
        WriteFeeds(2, 1);
        Start();
    }

    void cleanup() {
        frame_.reset();
        core_.reset();
        data_.reset();
        QSettings().remove("ArticleList");
    }

    void typingIntoTheFocusedSearchFieldFiltersTitleAndText() {
        ShowFeed("Technik");
        // Technik holds Zebra, Mango and Apfelernte.
        QCOMPARE(Rows(), 3);
        QTest::keyClick(frame_.get(), Qt::Key_F, Qt::ControlModifier);
        QLineEdit* search = frame_->ArticlePane()->FilterBar->SearchField();
        QTRY_COMPARE(QApplication::focusWidget(), search);

        // Matching ignores case: "APF" finds Apfelernte.
        QTest::keyClicks(QApplication::focusWidget(), "APF");
        QCOMPARE(Rows(), 1);  // "Apfelernte" by its title
        QCOMPARE(TitleOf(0), QString("Apfelernte"));
        // Ctrl+A selects the field's text, so the next typing replaces it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "motor");
        QCOMPARE(Rows(), 1);  // "Zebra" by the word in its text, under markup
        QCOMPARE(TitleOf(0), QString("Zebra"));
        // "motorx" now matches nothing.
        QTest::keyClicks(QApplication::focusWidget(), "x");
        QCOMPARE(Rows(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // clears, back to the list
        QCOMPARE(Rows(), 3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(List()));
    }

    void ctrlFOnTheSettingsTabSearchesTheVisibleList() {
        ShowFeed("Technik");
        // Page 1 of the navigation sheet is the settings tab. Ctrl+F must bring back page 0, with
        // the list and its search field showing.
        frame_->NavigationSheet()->setCurrentIndex(1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QLineEdit* search = frame_->ArticlePane()->FilterBar->SearchField();
        QTRY_COMPARE(QApplication::focusWidget(), search);
        QCOMPARE(frame_->NavigationSheet()->currentIndex(), 0);
        QVERIFY(search->isVisible());
        QVERIFY(List()->isVisible());
        QTest::keyClicks(QApplication::focusWidget(), "APF");
        QCOMPARE(Rows(), 1);
    }

    // F6 goes round tree, list, page and address field; Shift+F6 the other way.
    void f6CyclesThePanes() {
        ShowFeed("Technik");
        QWidget* address = frame_->BrowserBar()->AddressField();
        // A pane counts as focused when the focus is on it or on any widget inside it, since a
        // pane may hand the focus to an inner widget.
        const auto inPane = [](QWidget* pane) {
            QWidget* focused = QApplication::focusWidget();
            return focused != nullptr && (focused == pane || pane->isAncestorOf(focused));
        };
        QVERIFY(inPane(Tree()));
        // Starting in the tree after ShowFeed's click, five presses go once round and land in the
        // list again.
        const QList<QWidget*> forward = {List(), Browser(), address, Tree(), List()};
        for (QWidget* pane : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
            QTRY_VERIFY2(inPane(pane), qPrintable(pane->objectName()));
        }
        // Backward from the list: tree, address field, page, list.
        const QList<QWidget*> backward = {Tree(), address, Browser(), List()};
        for (QWidget* pane : backward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
            QTRY_VERIFY2(inPane(pane), qPrintable(pane->objectName()));
        }
    }

    // A screen reader reads the state of a row in words, bold and icons being unseen.
    void rowsTellTheirStateInWords() {
        ShowFeed("Technik");
        const auto description = [this](int row) {
            return List()->Model()->data(List()->Model()->index(row, 0),
                                         Qt::AccessibleDescriptionRole);
        };
        QStringList states;
        for (int row = 0; row < Rows(); ++row) {
            states << description(row).toString();
        }
        QVERIFY2(states.contains("ungelesen") && states.contains("gelesen"),
                 qPrintable(states.join('|')));
        // indexOf takes the first unread row, Zebra. N from the list shows the first unread
        // article, which reads it, so that row's words change.
        const int unread = static_cast<int>(states.indexOf("ungelesen"));
        List()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
        QTRY_COMPARE(description(unread).toString(), QString("gelesen"));
    }

    void theUnreadOnlySwitchHidesReadArticles() {
        ShowFeed("Technik");
        // ClickRow(0) shows Zebra and so reads it.
        ClickRow(0);  // Zebra: unread until shown
        QToolButton* unreadOnly = frame_->ArticlePane()->FilterBar->UnreadOnlyButton();
        QTest::mouseClick(unreadOnly, Qt::LeftButton);
        QVERIFY(unreadOnly->isChecked());
        // Zebra was read by showing it, Mango before.
        QCOMPARE(Titles(), (QStringList{"Apfelernte"}));
        // The switch stays on for another feed: Welt's read "Alte Nachricht" is hidden.
        ShowFeed("Welt");
        QCOMPARE(Titles(), (QStringList{"Weltnachricht"}));
        ShowFeed("Technik");
        QTest::mouseClick(unreadOnly, Qt::LeftButton);
        QCOMPARE(Rows(), 3);
    }

    void clickingTheHeadingsSortsAndTheOrderIsRemembered() {
        ShowFeed("Technik");
        QCOMPARE(Titles(), (QStringList{"Zebra", "Mango", "Apfelernte"}));  // stored order
        // The date column: the first click sorts newest first, the second oldest first, and the
        // third gives back the stored order. Apfelernte's unreadable date comes after the real
        // dates when newest is first and before them when oldest is first.
        ClickHeading(1);
        QCOMPARE(Titles(), (QStringList{"Mango", "Zebra", "Apfelernte"}));  // newest first
        ClickHeading(1);
        QCOMPARE(Titles(), (QStringList{"Apfelernte", "Zebra", "Mango"}));
        ClickHeading(1);
        QCOMPARE(Titles(), (QStringList{"Zebra", "Mango", "Apfelernte"}));  // stored again
        // One click on the title column sorts from A to Z.
        ClickHeading(0);
        QCOMPARE(Titles(), (QStringList{"Apfelernte", "Mango", "Zebra"}));
        QVERIFY(List()->header()->isSortIndicatorShown());

        // The window and core are rebuilt on the same data directory and settings, so the title
        // sort must come from what was remembered.
        frame_.reset();
        core_.reset();
        Start();
        ShowFeed("Technik");
        QCOMPARE(Titles(), (QStringList{"Apfelernte", "Mango", "Zebra"}));
        QCOMPARE(List()->header()->sortIndicatorSection(), 0);
    }

    void datesShowInTheLocaleAndUnreadableOnesAsStored() {
        ShowFeed("Technik");
        // Apfelernte's date is no date: its text stays as stored.
        QCOMPARE(DateOf(2), QString("irgendwann"));
        // Mango's stored text carries the year and is not shown as stored.
        const QString mango = DateOf(1);
        QVERIFY2(!mango.contains("2026") && !mango.contains("Z"), qPrintable(mango));
    }

    // For each language: the day-month pattern, and three expected texts — a time alone for today,
    // day, month and time for earlier this year, and a short date for another year.
    void datesReadAsPeopleWriteThemInTheirLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("dayMonth");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("thisYear");
        QTest::addColumn<QString>("earlier");
        QTest::newRow("German") << "de_DE"
                                << "dd.MM."
                                << "08:30"
                                << "21.11. 10:00"
                                << "07.09.02";
        QTest::newRow("American") << "en_US"
                                  << "M/d"
                                  << "8:30 AM"
                                  << "11/21 10:00 AM"
                                  << "9/7/02";
        QTest::newRow("Swedish") << "sv_SE"
                                 << "MM-dd"
                                 << "08:30"
                                 << "11-21 10:00"
                                 << "2002-09-07";
    }

    void datesReadAsPeopleWriteThemInTheirLanguage() {
        QFETCH(QString, locale);
        // Setting TZ and calling tzset makes UTC the local zone, so the times below read the same
        // on any machine.
        const test::EnvVar zone("TZ", "UTC");
        ::tzset();
        const QLocale language(locale);
        QTEST(DayMonthFormat(language), "dayMonth");
        // now is fixed at noon on 14 December 2026. So 08:30 that day is today, 21 November is
        // this year, and 7 September 2002 is earlier; in German these give "08:30", "21.11. 10:00"
        // and "07.09.02".
        const QDateTime now(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
        // Some languages put a narrow or fixed blank before "AM"; any blank reads the same.
        const auto text = [&](std::optional<std::time_t> moment) {
            return ListDateText(moment, "stored", now, language)
                .replace(QChar(0x202F), ' ')
                .replace(QChar(0x00A0), ' ');
        };
        const auto at = [](int year, int month, int day, int hour, int minute) {
            return std::optional<std::time_t>(
                QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC)
                    .toSecsSinceEpoch());
        };
        QTEST(text(at(2026, 12, 14, 8, 30)), "today");
        QTEST(text(at(2026, 11, 21, 10, 0)), "thisYear");
        QTEST(text(at(2002, 9, 7, 0, 0)), "earlier");
        // Without a moment, the stored text is shown unchanged.
        QCOMPARE(text(std::nullopt), QString("stored"));
    }

    void ctrlNOpensTheNewFeedDialog() {
        QString title;
        // The timer fires while the dialog waits, reads its title and closes it. A title left
        // empty means no dialog came.
        QTimer::singleShot(300, [&title] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                dialog->reject();
            }
        });
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);  // the tree, from the start
        // Start leaves the focus in the tree.
        QCOMPARE(focused, static_cast<QWidget*>(Tree()));
        QTest::keyClick(focused, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(!title.isEmpty());
    }

    void f5UpdatesTheSelectedFeedAndShiftF5EveryFeed() {
        ShowFeed("Technik");
        Tree()->setFocus();
        QTest::keyClick(Tree(), Qt::Key_F5);
        // Nothing answers on port 9: the single feed's run ends with its failure.
        QTRY_VERIFY_WITH_TIMEOUT(frame_->StatusText().startsWith(
                                     "Der RSS Feed Technik konnte nicht aktualisiert werden."),
                                 kPageWait);
        // Shift+F5 is pressed only after the first run has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!core_->Runner.Running(), kPageWait);
        QTest::keyClick(Tree(), Qt::Key_F5, Qt::ShiftModifier);
        // With every feed failing, the status still reports the count of successes out of the 3
        // feeds.
        QTRY_VERIFY2_WITH_TIMEOUT(
            frame_->StatusText().contains("von 3 RSS Feeds erfolgreich aktualisiert"),
            qPrintable(frame_->StatusText()), kPageWait);
        // The browser's history keys belong to the window too.
        QCOMPARE(frame_->Action(command::BrowserBack)->shortcut(),
                 QKeySequence(Qt::ALT | Qt::Key_Left));
        QCOMPARE(frame_->Action(command::BrowserForward)->shortcut(),
                 QKeySequence(Qt::ALT | Qt::Key_Right));
    }

    void nextUnreadGoesOnIntoTheNextFeed() {
        ShowFeed("Technik");
        List()->setFocus();
        // Technik's unread articles are Zebra and Apfelernte; Mango is read and is skipped.
        QTest::keyClick(List(), Qt::Key_N);
        QTRY_COMPARE(CurrentTitle(), QString("Zebra"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
        QTRY_COMPARE(CurrentTitle(), QString("Apfelernte"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);  // on into Welt
        QTRY_VERIFY(Tree()->currentItem()->text(0).startsWith("Welt"));
        QTRY_COMPARE(CurrentTitle(), QString("Weltnachricht"));
        // Showing the article reads it, so Welt's count drops to 0.
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of Weltnachricht"), kPageWait);
        QCOMPARE(core_->Store.Group(0).Feed(1).Unread, 0u);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);  // nothing unread is left
        QCOMPARE(CurrentTitle(), QString("Weltnachricht"));
    }

    void previousUnreadGoesBackIntoTheFeedBefore() {
        ShowFeed("Welt");
        Tree()->setFocus();
        // P in Welt first takes Welt's own unread article, then the last unread article of
        // Technik, then the unread one above it.
        QTest::keyClick(Tree(), Qt::Key_P);  // Welt's own unread article first
        QTRY_COMPARE(CurrentTitle(), QString("Weltnachricht"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);  // back into Technik, from below
        QTRY_VERIFY(Tree()->currentItem()->text(0).startsWith("Technik"));
        QTRY_COMPARE(CurrentTitle(), QString("Apfelernte"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);
        QTRY_COMPARE(CurrentTitle(), QString("Zebra"));
    }

    void spacePagesTheArticleThenGoesToTheNextUnread() {
        std::string longText;
        // 300 paragraphs make the page far taller than its view.
        for (int i = 0; i < 300; ++i) {
            longText += "<p>Absatz " + std::to_string(i) + "</p>";
        }
        WriteTechnik({Article("Lang", false, "2026-12-01T09:00:00Z", longText),
                      Article("Kurz", false, "2026-12-01T08:00:00Z")});
        ShowFeed("Technik");
        ClickRow(0);
        // The last paragraph must be loaded before scrolling is tried.
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Absatz 299"), kPageWait);
        List()->setFocus();
        QTest::keyClick(List(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(Browser()->page()->scrollPosition().y() > 0, kPageWait);
        QCOMPARE(CurrentTitle(), QString("Lang"));
        // Each Space pages down until the page's end, after which Space goes to the next unread
        // article, Kurz. 80 presses with 100 ms pauses are the limit.
        for (int i = 0; i < 80 && CurrentTitle() == "Lang"; ++i) {
            QTest::keyClick(List(), Qt::Key_Space);
            QTest::qWait(100);
        }
        QCOMPARE(CurrentTitle(), QString("Kurz"));
    }

    void enterOpensTheLinkHereAndCtrlEnterInTheDesktopsBrowser() {
        UrlCatcher catcher;
        // http links go to catcher instead of the desktop's browser until the handler is removed.
        QDesktopServices::setUrlHandler("http", &catcher, "Open");
        ShowFeed("Technik");
        ClickRow(1);
        List()->setFocus();
        QTest::keyClick(List(), Qt::Key_Return, Qt::ControlModifier);
        // Ctrl+Return hands the link of row 1, Mango, to the desktop. Plain Return then loads the
        // link in the page inside the window.
        QCOMPARE(catcher.Opened, (QList<QUrl>{QUrl("http://127.0.0.1:9/Mango")}));
        QTest::keyClick(List(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(Browser()->page()->requestedUrl(),
                                  QUrl("http://127.0.0.1:9/Mango"), kPageWait);
        QDesktopServices::unsetUrlHandler("http");
    }

    void markingAFeedReadFromItsContextMenuMarksFileCountAndLabel() {
        ShowFeed("Welt");
        // Welt is shown, so the feed being marked is not the one on screen.
        QVERIFY(ItemWithText(Tree(), "Technik (2)"));
        ChooseFromTreeMenu("Technik (2)", "Feed als gelesen markieren");
        QVERIFY(ItemWithText(Tree(), "Technik"));
        QCOMPARE(core_->Store.Group(0).Feed(0).Unread, 0u);
        // The count marked is Technik's 2 unread articles.
        QCOMPARE(frame_->StatusText(), QString("2 Artikel als gelesen markiert."));
        ArticleList stored;
        LoadArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Display, stored);
        // All 3 stored articles must be read, the one read earlier included.
        QCOMPARE(stored.size(), 3u);
        for (const CRSSFeed& article : stored) {
            QVERIFY(article.Readed);
        }
        // Its list, shown again, has no unread article left.
        ShowFeed("Technik");
        for (int row = 0; row < Rows(); ++row) {
            // Store.Articles follows the shown list row for row.
            QVERIFY(core_->Store.Articles[row].Readed);
        }
    }

    void markingAGroupAndEverythingReadFromTheMenus() {
        ShowFeed("Technik");
        ChooseFromTreeMenu("Nachrichten", "Gruppe als gelesen markieren");
        QVERIFY(ItemWithText(Tree(), "Technik"));
        QVERIFY(ItemWithText(Tree(), "Welt"));
        // 3 marked: Technik's 2 and Welt's 1.
        QCOMPARE(frame_->StatusText(), QString("3 Artikel als gelesen markiert."));

        QMenu* file = frame_->findChild<QMenu*>("FileMenu");
        // The Datei menu holds the command that marks every feed read.
        QVERIFY(file->actions().contains(frame_->Action(command::MarkAllRead)));
        QCOMPARE(frame_->Action(command::MarkAllRead)->text().remove('&'),
                 QString("Alle als gelesen markieren"));
    }

    void theWindowTitleFollowsTheCountOfTheShownFeed() {
        ShowFeed("Technik");
        // The window title carries the count of the shown feed and follows it.
        QCOMPARE(frame_->windowTitle(), QString("Kestrova - Technik (2)"));
        List()->setFocus();
        QTest::keyClick(List(), Qt::Key_N);  // the next unread article, read by showing it
        QTRY_COMPARE(frame_->windowTitle(), QString("Kestrova - Technik (1)"));

        // The Datei menu by its Alt key, its entry by the arrow keys.
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get(), 5000));
        QWidget* focused = QApplication::focusWidget();
        // Alt+D opens Datei; when nothing has the focus, the key goes to the window itself.
        QTest::keyClick(focused != nullptr ? focused : frame_.get(), Qt::Key_D, Qt::AltModifier);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        QAction* markFeed = frame_->Action(command::MarkFeedRead);
        // At most 30 Down presses to reach the entry; the compare fails if it was never reached.
        for (int step = 0; step < 30 && menu->activeAction() != markFeed; ++step) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QCOMPARE(menu->activeAction(), markFeed);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(frame_->windowTitle(), QString("Kestrova - Technik"));
    }

    // Marking everything read from the menu leaves the focus where the user was.
    void markingEverythingReadKeepsTheFocusInTheList() {
        ShowFeed("Technik");
        ClickRow(0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(List()));
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get(), 5000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        QAction* markAll = frame_->Action(command::MarkAllRead);
        for (int step = 0; step < 30 && menu->activeAction() != markAll; ++step) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QCOMPARE(menu->activeAction(), markAll);
        QTest::keyClick(menu, Qt::Key_Return);
        // The status reports the marking, and then the focus must be back in the list where the
        // click left it.
        QTRY_VERIFY(frame_->StatusText().endsWith("als gelesen markiert."));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(List()));
    }

    // Each menu of the menu bar, opened by its Alt key: every entry has an Alt letter, no two
    // alike; the letter of "Alle als gelesen markieren" chooses it.
    void menuEntriesHaveAltLettersWithoutClashes() {
        ShowFeed("Technik");
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get(), 5000));
        QChar markAllLetter;
        for (const char* menuName : {"FileMenu", "ViewMenu", "BrowserMenu", "HelpMenu"}) {
            QMenu* menu = frame_->findChild<QMenu*>(menuName);
            QVERIFY(menu);
            // The menu's letter is the character after its &, as "&Datei" gives D.
            const QChar key = menu->menuAction()->text().section('&', 1).at(0);
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1(), Qt::AltModifier);
            QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(menu));
            QSet<QChar> letters;
            for (QAction* action : menu->actions()) {
                // Separators and hidden entries have no letter to check.
                if (action->isSeparator() || !action->isVisible()) {
                    continue;
                }
                const QString text = action->text();
                const qsizetype amp = text.indexOf('&');
                QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
                // Letters are compared in lower case, so "A" and "a" clash.
                const QChar letter = text[amp + 1].toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(QString(menuName) + ": " + text));
                letters.insert(letter);
                if (action == frame_->Action(command::MarkAllRead)) {
                    markAllLetter = letter;
                }
            }
            QTest::keyClick(menu, Qt::Key_Escape);
            QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        }
        QVERIFY(!markAllLetter.isNull());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
        QMenu* file = nullptr;
        QTRY_VERIFY((file = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        // The entry's letter alone, typed into the open Datei menu, chooses it.
        QTest::keyClick(file, markAllLetter.toLatin1());
        QTRY_VERIFY(frame_->StatusText().endsWith("als gelesen markiert."));
    }

    // The divider between list and page moves from the Ansicht menu, keys only.
    void theViewMenuGivesTheListOrThePageMoreRoom() {
        ShowFeed("Technik");
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get(), 5000));
        // The menu by its Alt key, the entry by the arrow keys.
        const auto choose = [this](const QString& entry) {
            // Alt+A opens Ansicht. Down is pressed, at most 30 times, until the active entry's
            // text without & equals the entry.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
            QMenu* view = nullptr;
            QTRY_VERIFY((view = qobject_cast<QMenu*>(QApplication::activePopupWidget())) !=
                        nullptr);
            for (int step = 0; step < 30 && (view->activeAction() == nullptr ||
                                             view->activeAction()->text().remove('&') != entry);
                 ++step) {
                QTest::keyClick(view, Qt::Key_Down);
            }
            QVERIFY2(view->activeAction() && view->activeAction()->text().remove('&') == entry,
                     qPrintable("no entry " + entry));
            QTest::keyClick(view, Qt::Key_Return);
            QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        };
        const int before = List()->height();
        choose("Mehr Platz f\u00fcr die Liste");
        QTRY_VERIFY(List()->height() > before);
        const int larger = List()->height();
        // Two steps toward the page, taken from the enlarged list, must leave the list smaller
        // than it was.
        choose("Mehr Platz f\u00fcr die Seite");
        choose("Mehr Platz f\u00fcr die Seite");
        QTRY_VERIFY(List()->height() < larger);
        // The page keeps at least 120 pixels of height.
        QVERIFY(Browser()->height() >= 120);
    }

    void theHelpMenuListsTheKeyboardShortcuts() {
        QMenu* help = frame_->findChild<QMenu*>("HelpMenu");
        QAction* shortcuts = frame_->Action(command::Shortcuts);
        QVERIFY(help->actions().contains(shortcuts));
        QCOMPARE(shortcuts->text(), QString("Tastenk\u00fcrzel"));
        QStringList keys;
        // While the shortcut dialog waits, the timer reads its table, each row as the key and the
        // description joined by a blank, and then closes it.
        QTimer::singleShot(300, [&keys] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            auto* table = dialog->findChild<QTableWidget*>("ShortcutTable");
            for (int row = 0; table && row < table->rowCount(); ++row) {
                keys << table->item(row, 0)->text() + " " + table->item(row, 1)->text();
            }
            dialog->reject();
        });
        shortcuts->trigger();
        QVERIFY2(keys.contains("N N\u00e4chster ungelesener Artikel"), qPrintable(keys.join('|')));
        // Key names follow the interface language, as Qt's own German catalogue gives them.
        QVERIFY2(keys.contains("Umschalt+F5 Alle aktualisieren"), qPrintable(keys.join('|')));
        QVERIFY(keys.contains("Strg+F Artikel suchen"));
        QVERIFY(keys.contains("Alt+Links Zur\u00fcck"));
    }

    void textOnTheBarsAndSelectionsReadsInEveryScheme() {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> colours;
        // The background and effect colour of every colour scheme, followed by black with white,
        // white with black and a pair of dark blues.
        for (int number = 1; number <= kColorSchemeCount; ++number) {
            colours.emplace_back(ColorSchemeByNumber(number).Background,
                                 ColorSchemeByNumber(number).Effect);
        }
        colours.emplace_back(MakeRgb(0, 0, 0), MakeRgb(255, 255, 255));
        colours.emplace_back(MakeRgb(255, 255, 255), MakeRgb(0, 0, 0));
        colours.emplace_back(MakeRgb(20, 30, 110), MakeRgb(40, 60, 200));
        frame_->statusBar()->clearMessage();
        for (const auto& [background, effect] : colours) {
            frame_->Theme().SetColors(background, effect);
            // Lets the new colours reach the widgets before they are grabbed.
            QApplication::processEvents();
            // Both colours in hex, naming the case that fails.
            const QString name =
                QString::number(background, 16) + "/" + QString::number(effect, 16);
            for (QWidget* bar : {static_cast<QWidget*>(frame_->menuBar()),
                                 static_cast<QWidget*>(frame_->statusBar()),
                                 static_cast<QWidget*>(frame_->findChild<QToolBar*>("ToolBar"))}) {
                const QImage image = bar->grab().toImage();
                const std::uint32_t text =
                    FromPixel(bar->palette().color(bar->foregroundRole()).rgb());
                // The background is sampled two thirds of the way across, once near the top and
                // once near the bottom. The bar's text colour must read against both samples.
                for (const int y : {3, image.height() - 4}) {
                    const std::uint32_t back = FromPixel(image.pixel(image.width() * 2 / 3, y));
                    QVERIFY2(
                        ContrastRatio(text, back) >= kReadableContrast,
                        qPrintable(name + " " + bar->objectName() + " y " + QString::number(y)));
                }
            }
            const QPalette palette = QApplication::palette();
            // In the application palette, the text colour of each pair must read against its
            // background.
            for (const auto& [back, fore] :
                 {std::pair{QPalette::Highlight, QPalette::HighlightedText},
                  std::pair{QPalette::Base, QPalette::Text},
                  std::pair{QPalette::Window, QPalette::WindowText},
                  std::pair{QPalette::Button, QPalette::ButtonText}}) {
                QVERIFY2(ContrastRatio(FromPixel(palette.color(back).rgb()),
                                       FromPixel(palette.color(fore).rgb())) >= kReadableContrast,
                         qPrintable(name));
            }
        }
    }

    void selectedRowsAsDrawnReadInEveryScheme() {
        ShowFeed("Technik");
        ClickRow(1);
        // Mango is selected, so its row is painted in the selection colours in the list, and the
        // tree's current feed is painted the same way.
        QTRY_COMPARE(CurrentTitle(), QString("Mango"));
        for (int number = 1; number <= kColorSchemeCount; ++number) {
            const ColorScheme scheme = ColorSchemeByNumber(number);
            frame_->Theme().SetColors(scheme.Background, scheme.Effect);
            QApplication::processEvents();
            // The list as it is painted, and the feed tree's selected feed beside it.
            for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(List()),
                                            static_cast<QAbstractItemView*>(Tree())}) {
                const QImage image = view->viewport()->grab().toImage();
                // The current item's rectangle in viewport coordinates, which matches the grabbed
                // image.
                const QRect row = view->visualRect(view->currentIndex());
                const std::uint32_t text =
                    FromPixel(view->palette().color(QPalette::HighlightedText).rgb());
                // Every line of the row: the style may shade it from top to bottom.
                double lowest = 21;
                for (int y = row.top() + 1; y < row.bottom(); ++y) {
                    // Sampled two pixels in from the row's right edge.
                    const std::uint32_t back = FromPixel(image.pixel(row.right() - 2, y));
                    lowest = std::min(lowest, ContrastRatio(text, back));
                }
                QVERIFY2(lowest >= kReadableContrast,
                         qPrintable(QString::fromStdString(scheme.Name) + " " + view->objectName() +
                                    ": " + QString::number(lowest)));
            }
        }
    }

    void aDarkDesktopPaletteGivesTheDarkLookWhileNoColoursArePicked() {
        // The window from init is dropped, so the new one starts under the dark desktop palette
        // set next.
        cleanup();
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(35, 35, 38));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        QApplication::setPalette(dark);
        WriteFeeds(2, 1);
        Start();
        const QPalette palette = QApplication::palette();
        QVERIFY(palette.color(QPalette::Window).lightness() < 60);
        QVERIFY(palette.color(QPalette::Base).lightness() < 60);
        // With no colours picked, the dark palette gives a dark window and base with light text.
        QVERIFY(palette.color(QPalette::Text).lightness() > 200);
        // A dark colour of the user's own gives the dark look too.
        frame_->Theme().SetColors(MakeRgb(20, 30, 110), MakeRgb(90, 120, 220));
        QVERIFY(QApplication::palette().color(QPalette::Base).lightness() < 60);
        // Light colours the user picked win over the desktop.
        frame_->Theme().SetColors(MakeRgb(202, 166, 179), MakeRgb(164, 118, 143));
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 150);
        // Cleanup and the standard palette again, so later tests start from the usual look.
        cleanup();
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

  private:
    void WriteFeeds(int technikUnread, int weltUnread) {
        data_ = std::make_unique<test::TempDir>();
        // The unread counts fill %1 and %2. With init's 2 and 1 they match the unread articles
        // written below.
        test::WriteTextFile(data_->File("Kestrova.config"),
                            QString(kConfig).arg(technikUnread).arg(weltUnread).toStdString());
        // Technik: Zebra unread with markup in its text, Mango read with a mail-style date,
        // Apfelernte unread with a date that cannot be read.
        WriteTechnik({Article("Zebra", false, "2026-11-20T10:00:00Z",
                              "<p>Ein <b>Motorrad</b> am Zebrastreifen</p>"),
                      Article("Mango", true, "Sat, 21 Nov 2026 10:00:00 GMT"),
                      Article("Apfelernte", false, "irgendwann")});
        // Welt: Weltnachricht unread, Alte Nachricht read.
        SaveArticles(data_->File("NachrichtenWelt.config"), ArticleFileMode::Display,
                     {Article("Weltnachricht", false, "2026-11-19T10:00:00Z"),
                      Article("Alte Nachricht", true, "2026-11-18T10:00:00Z")});
    }

    void WriteTechnik(const ArticleList& articles) {
        SaveArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Display, articles);
    }

    void Start() {
        core_ = std::make_unique<CAppCore>();
        StartupOptions options;
        options.DataDirectory = data_->Path();
        options.LanguageFolder = data_->Path();  // no language files: the German texts
        QCOMPARE(core_->Start(options), StartupResult::Started);
        frame_ = std::make_unique<CMainFrame>(*core_);
        frame_->SetWindowShown(true);
        frame_->resize(1000, 700);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
        frame_->activateWindow();
        // When no window manager activates the window within 2 s, it is made active by hand.
        if (!QTest::qWaitForWindowActive(frame_.get(), 2000)) {
            QApplication::setActiveWindow(frame_.get());  // no window manager to do it
        }
        QTRY_VERIFY(frame_->isActiveWindow());
    }

    QTreeWidget* Tree() const { return frame_->FeedTree()->Tree(); }
    CViewRight1* List() const { return frame_->ArticleList(); }
    CViewRight2* Browser() const { return frame_->Browser(); }
    // Rows of the list model as it stands, so the unread switch and the search change the count.
    int Rows() const { return List()->Model()->rowCount(); }
    QString TitleOf(int row) const {
        return List()->Model()->data(List()->Model()->index(row, 0), Qt::DisplayRole).toString();
    }
    QString DateOf(int row) const {
        return List()->Model()->data(List()->Model()->index(row, 1), Qt::DisplayRole).toString();
    }
    QStringList Titles() const {
        QStringList titles;
        for (int row = 0; row < Rows(); ++row) {
            titles << TitleOf(row);
        }
        return titles;
    }
    QString CurrentTitle() const {
        // Empty unless the current row is also selected.
        const QModelIndex current = List()->currentIndex();
        return current.isValid() && List()->selectionModel()->isSelected(current)
                   ? TitleOf(current.row())
                   : QString();
    }

    void ShowFeed(const QString& name) {
        const QList<QTreeWidgetItem*> found =
            Tree()->findItems(name, Qt::MatchStartsWith | Qt::MatchRecursive);
        QVERIFY(!found.isEmpty());
        const QRect rect = Tree()->visualItemRect(found.first());
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(Tree()->currentItem(), found.first());
    }

    void ClickRow(int row) {
        // Clicks the centre of the row's first cell; unlike the clicks in the keyboard tests, it
        // makes no check on the focus.
        const QRect rect = List()->visualRect(List()->Model()->index(row, 0));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    void ClickHeading(int column) {
        QHeaderView* header = List()->header();
        // The x position in the header's viewport, in the middle of the section.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    // Opens the tree's context menu on an item with a right click and chooses an entry.
    void ChooseFromTreeMenu(const QString& item, const QString& entry) {
        // The item needs its exact text, count included, and only an enabled entry is clicked.
        // QTRY_VERIFY gives up after its default wait when nothing was chosen.
        QTreeWidgetItem* target = ItemWithText(Tree(), item);
        QVERIFY(target);
        const QPoint where = Tree()->visualItemRect(target).center();
        bool chosen = false;
        // Armed before the event is sent, since by the time sendEvent would return, the menu may
        // already be waiting in its own loop.
        QTimer::singleShot(300, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                return;
            }
            for (QAction* action : menu->actions()) {
                if (action->text() == entry && action->isEnabled()) {
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(action).center());
                    chosen = true;
                    return;
                }
            }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, where,
                                Tree()->viewport()->mapToGlobal(where));
        QApplication::sendEvent(Tree()->viewport(), &event);
        QTRY_VERIFY(chosen);
    }

    // Made by WriteFeeds and Start and dropped in cleanup. The sorting and palette tests rebuild
    // the window and core on their own.
    std::unique_ptr<test::TempDir> data_;
    std::unique_ptr<CAppCore> core_;
    std::unique_ptr<CMainFrame> frame_;
};

KESTROVA_GUI_TEST_MAIN(ReadingCommandsTest)
#include "reading_commands_test.moc"
