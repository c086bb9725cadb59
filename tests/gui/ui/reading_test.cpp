// Reading: the article list, the browser pane and its bar, the application's own pages and
// the About box, driven as a user would under a real X server.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <cstdlib>
#include <memory>

#include "core/app/app_core.h"
#include "core/model/article_store.h"
#include "gui/article/article_page_view.h"
#include "gui/article/browser_bar.h"
#include "gui/article/browser_view.h"
#include "gui/article/remote_content_bar.h"
#include "gui/dialogs/about_box.h"
#include "gui/frame/main_frame.h"
#include "gui/list/article_list.h"
#include "gui/list/article_list_model.h"
#include "gui/list/article_pane.h"
#include "gui/theme/office_theme.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/command_ids.h"
#include "support/gui_test_main.h"
#include "support/http_test_server.h"
#include "support/page_text.h"
#include "support/test_support.h"

using namespace kestrova;
using kestrova::test::PageText;

namespace {

// The configuration written before each start: one expanded group holding two feeds, each stored
// with Unread 0, and a settings entry whose %1 StartWith fills with the list height it is given (0
// on an ordinary start). The tree labels checked below, such as "Technik (2)", therefore follow
// the article files that ShowTechnik writes.
constexpr const char* kConfig =
    "<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded>"
    "<FeedList Link=\"http://127.0.0.1:9/a\" Desc=\"Technik\" LastCheck=\"\" Unread=\"0\" "
    "ID=\"1\"/>"
    "<FeedList Link=\"http://127.0.0.1:9/b\" Desc=\"Welt\" LastCheck=\"\" Unread=\"0\" ID=\"2\"/>"
    "</Group1></GroupList><Settings Schedule=\"false\" RightViewY=\"%1\"/></Kestrova>";

// Milliseconds each wait for page content may take. The web engine loads and renders
// asynchronously, so checks on page text poll up to this long instead of reading at once.
constexpr int kPageWait = 15000;

CRSSFeed Article(const std::string& title, bool read, const std::string& description = "") {
    CRSSFeed article;
    article.Title = title;
    // Every article gets the same fixed date, so no test depends on dates.
    article.Date = "01 DEC 2026 10:00:00";
    article.Description = description.empty() ? "Text of " + title : description;
    article.Link = "http://127.0.0.1:9/" + title;
    article.Readed = read;
    return article;
}

// Finds the first item at any depth whose text equals the given text in full. It returns null when
// there is none, so QVERIFY on the result checks a whole label, count included: "Technik" does not
// match "Technik (1)".
QTreeWidgetItem* ItemWithText(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Collects the addresses handed to the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT

  public:
    // Every URL handed over, in order of arrival, repeats kept.
    QList<QUrl> Opened;

  public slots:
    // A slot because QDesktopServices::setUrlHandler calls the handler by the method name "Open".
    void Open(const QUrl& url) { Opened.append(url); }
};

// Hands the desktop's addresses of these schemes to a catcher while it lives.
class CatchingUrls {
  public:
    // Registers the catcher for each scheme. The handler keeps a pointer to the catcher, so the
    // catcher must be declared before this object and outlive it.
    CatchingUrls(UrlCatcher& catcher, const QStringList& schemes) : schemes_(schemes) {
        for (const QString& scheme : schemes_) {
            QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
        }
    }
    // Unregisters every scheme, so later tests reach the desktop's normal handling again.
    ~CatchingUrls() {
        for (const QString& scheme : schemes_) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }

  private:
    QStringList schemes_;
};

}  // namespace

class ReadingTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this before each test function, so each test gets a fresh data folder, server,
    // configuration, core and window.
    void init() { StartWith(0); }

    // Qt Test runs this after each test; some tests also call it directly. The window goes before
    // the core because StartWith builds it from *core_. The data folder goes last, taking every
    // file written during the test with it. Resetting pointers that are already empty does
    // nothing, so a second call finds little left to do.
    void cleanup() {
        SetRemoteImagesBlocked(false);
        frame_.reset();
        core_.reset();
        server_.reset();
        maker_.reset();
        data_.reset();
    }

    // Two of three articles are unread, so the label shows (2) and row 0 is bold. Each click on an
    // unread row shows its page, marks it read and lowers the count by one: 2 → 1 at row 0,
    // unchanged at the read row 1, 1 → 0 at row 2.
    void clickingAnUnreadArticleShowsItsPageAndMarksItRead() {
        ShowTechnik({Article("A0", false), Article("A1", true), Article("A2", false)});
        QVERIFY(ItemWithText(Tree(), "Technik (2)"));
        QVERIFY(Bold(0));

        ClickRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A0"), kPageWait);
        QVERIFY(core_->Store.Articles[0].Readed);
        QVERIFY(!Bold(0));
        QVERIFY(ItemWithText(Tree(), "Technik (1)"));
        // Unread is unsigned, hence the u suffix on the expected values.
        QCOMPARE(core_->Store.Group(0).Feed(0).Unread, 1u);
        // The tree's flag that its articles changed is set by the first marking.
        QVERIFY(frame_->FeedTree()->ArticlesModified);

        ClickRow(1);  // already read: the page changes, the count does not
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A1"), kPageWait);
        QVERIFY(ItemWithText(Tree(), "Technik (1)"));

        ClickRow(2);  // the last unread one: the label loses its count
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A2"), kPageWait);
        QVERIFY(ItemWithText(Tree(), "Technik"));
        QCOMPARE(core_->Store.Group(0).Feed(0).Unread, 0u);
    }

    // The click on row 1 marks A1 read in memory. Moving the selection to another feed is what the
    // test expects to write the file. Loading the file back then shows A0 still unread and A1
    // read.
    void readMarksReachTheFileWhenTheSelectionMovesOn() {
        ShowTechnik({Article("A0", false), Article("A1", false)});
        ClickRow(1);
        Tree()->setCurrentItem(ItemWithText(Tree(), "Welt"));
        ArticleList stored;
        LoadArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Display, stored);
        QCOMPARE(stored.size(), 2u);
        QVERIFY(!stored[0].Readed);
        QVERIFY(stored[1].Readed);
    }

    // Three unread rows selected at once: none of them is shown or marked, so the count stays 3
    // until MarkRead takes it to 0 in one step. Marking again must leave 0. A second subtraction
    // would wrap the unsigned count, so 0 shows nothing was counted twice. MarkUnread on the read
    // rows 0 and 1 raises it to 2 and makes both bold again.
    void markingSeveralArticlesChangesTheCountOnce() {
        ShowTechnik({Article("A0", true), Article("A1", false), Article("A2", false),
                     Article("A3", false)});
        SelectRows({1, 2, 3});
        QCOMPARE(List()->LastShownItem(), -1);  // several rows: nothing shown or marked
        QVERIFY(ItemWithText(Tree(), "Technik (3)"));

        TriggerMenuAction(command::MarkRead);
        QVERIFY(ItemWithText(Tree(), "Technik"));
        TriggerMenuAction(command::MarkRead);  // already read: nothing changes
        QCOMPARE(core_->Store.Group(0).Feed(0).Unread, 0u);

        SelectRows({0, 1});
        TriggerMenuAction(command::MarkUnread);
        QVERIFY(ItemWithText(Tree(), "Technik (2)"));
        QVERIFY(Bold(0));
        QVERIFY(Bold(1));
        QVERIFY(!Bold(2));
    }

    // One row per case: how many articles, which row is shown and then deleted, which row is
    // selected afterwards (-1 for none), the text the page must then hold, and whether the newly
    // selected row was marked read by being shown.
    void deletingRowsChoosesTheNextRow_data() {
        QTest::addColumn<int>("articles");
        QTest::addColumn<int>("shownRow");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QString>("pageAfter");
        QTest::addColumn<bool>("selectedMarkedRead");
        // Row 3 shown and deleted: row 2 is selected, shown and marked read.
        QTest::newRow("row 3") << 5 << 3 << 2 << "Text of A2" << true;
        // Row 0 shown and deleted: the new row 0 has the shown row's number, so the deleted
        // article's page stays and the new first row stays unread.
        QTest::newRow("row 0") << 5 << 0 << 0 << "Text of A0" << false;
        // The only row: an empty list and a blank page.
        QTest::newRow("only row") << 1 << 0 << -1 << "" << false;
    }

    // Builds articles A0 to A(n-1), all unread. Showing one marks it read, and the Delete key
    // removes it from the list. For example, with 5 articles and row 3: after the click the count
    // is 4. The deletion leaves it at 4, and marking row 2 read takes it to 3.
    void deletingRowsChoosesTheNextRow() {
        QFETCH(int, articles);
        QFETCH(int, shownRow);
        QFETCH(int, selectedAfter);
        QFETCH(QString, pageAfter);
        QFETCH(bool, selectedMarkedRead);
        ArticleList list;
        for (int i = 0; i < articles; ++i) {
            list.push_back(Article("A" + std::to_string(i), false));
        }
        ShowTechnik(list);
        ClickRow(shownRow);
        // The page must show the clicked article before the count is read, so unreadBefore already
        // has that article marked read.
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains(QString("Text of A%1").arg(shownRow)),
                                 kPageWait);
        const std::uint32_t unreadBefore = core_->Store.Group(0).Feed(0).Unread;

        QTest::keyClick(List(), Qt::Key_Delete);

        QCOMPARE(List()->Model()->rowCount(), articles - 1);
        // Deletion takes the row out of the list model but keeps the article in the store with
        // Active cleared, so the store's size stays at the original count.
        QVERIFY(!core_->Store.Articles[static_cast<std::size_t>(shownRow)].Active);
        QCOMPARE(core_->Store.Articles.size(), static_cast<std::size_t>(articles));
        // The shown article was read already; the deletion itself changes no count.
        const std::uint32_t newlyRead = selectedMarkedRead ? 1 : 0;
        QCOMPARE(core_->Store.Group(0).Feed(0).Unread, unreadBefore - newlyRead);
        const QModelIndexList selected = List()->selectionModel()->selectedRows();
        // With no row left, the browser must go to about:blank and show no text at all.
        if (selectedAfter < 0) {
            QVERIFY(selected.isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(Browser()->url().toString(), QString("about:blank"),
                                      kPageWait);
            QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).trimmed().isEmpty(), kPageWait);
            return;
        }
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), selectedAfter);
        QCOMPARE(List()->Model()->Article(selectedAfter).Readed, selectedMarkedRead);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains(pageAfter), kPageWait);
    }

    // Row 1 is unread and row 2 is read. Deleting both lowers the count only for row 1: 2 → 1. Two
    // rows remain, A0 and A3.
    void deletingAnUnreadArticleLowersTheCount() {
        ShowTechnik(
            {Article("A0", true), Article("A1", false), Article("A2", true), Article("A3", false)});
        SelectRows({1, 2});
        TriggerMenuAction(command::DeleteArticles);
        QCOMPARE(List()->Model()->rowCount(), 2);
        QVERIFY(!core_->Store.Articles[1].Active);
        QVERIFY(!core_->Store.Articles[2].Active);
        // Only the unread one of the two counted; row 0 (read) is shown next.
        QVERIFY(ItemWithText(Tree(), "Technik (1)"));
        // Row 0 is A0, which was read already, so showing it changes no count.
        QCOMPARE(List()->selectionModel()->selectedRows().first().row(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A0"), kPageWait);
    }

    // First half: nothing selected, so SelectAll selects all three rows, shows row 0 and marks
    // only A0 read. Second half: ShowTechnik writes a fresh file with all three unread and reloads
    // it. After a click has shown A2, Ctrl+A selects everything but leaves A0 unread and A2 on
    // show.
    void selectAllShowsTheFirstRowOnlyWhenNothingWasSelected() {
        ShowTechnik({Article("A0", false), Article("A1", false), Article("A2", false)});
        frame_->Action(command::SelectAll)->trigger();
        QCOMPARE(List()->selectionModel()->selectedRows().size(), 3);
        QVERIFY(core_->Store.Articles[0].Readed);
        QVERIFY(!core_->Store.Articles[1].Readed);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A0"), kPageWait);

        // The re-written file resets A0 to unread in the store, which the check after Ctrl+A
        // relies on.
        ShowTechnik({Article("A0", false), Article("A1", false), Article("A2", false)});
        ClickRow(2);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A2"), kPageWait);
        QTest::keyClick(List(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(List()->selectionModel()->selectedRows().size(), 3);
        QVERIFY(!core_->Store.Articles[0].Readed);
        QVERIFY(PageText(Browser()).contains("Text of A2"));
    }

    // With one article, a point 5 pixels above the bottom of the viewport lies below every row, so
    // no menu may open there. The centre of row 0 must open one.
    void theContextMenuBelongsToRowsOnly() {
        ShowTechnik({Article("A0", false)});
        QVERIFY(!MenuAppearsAt(QPoint(20, List()->viewport()->height() - 5)));
        QVERIFY(MenuAppearsAt(List()->visualRect(List()->Model()->index(0, 0)).center()));
    }

    // Both the script element and the failing image's handler would set the title to "ran". The
    // 300 ms pause gives either of them time to run before the title is checked. The same markup
    // served by the test server and navigated to must run, so the first check cannot pass merely
    // because scripts never run at all.
    void scriptsInAnArticleNeverRun() {
        const QString script =
            "<script>document.title='ran'</script>"
            "<img src=\"x\" onerror=\"document.title='ran'\">";
        ShowTechnik({Article("A0", false, ("Body" + script).toStdString())});
        ClickRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Body"), kPageWait);
        QTest::qWait(300);
        QVERIFY(Browser()->title() != "ran");

        // A page from the web runs its scripts as in any browser.
        server_->Serve("/page.html", 200,
                       ("<html><body>Web" + script + "</body></html>").toStdString(), "text/html");
        Browser()->Navigate(QString::fromStdString(server_->Url("/page.html")));
        QTRY_COMPARE_WITH_TIMEOUT(Browser()->title(), QString("ran"), kPageWait);
    }

    // At start the browser shows the welcome page. Selecting a feed replaces it. Selecting the
    // group item at the top shows a page containing "OPML Import" and leaves the article list
    // empty.
    void theRootShowsTheWelcomePage() {
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Willkommen bei Kestrova"),
                                 kPageWait);
        Tree()->setCurrentItem(ItemWithText(Tree(), "Welt"));
        QTRY_VERIFY_WITH_TIMEOUT(!PageText(Browser()).contains("Willkommen"), kPageWait);
        Tree()->setCurrentItem(Tree()->topLevelItem(0));
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("OPML Import"), kPageWait);
        QCOMPARE(List()->Model()->rowCount(), 0);
    }

    // Two served pages, one with a link (id l) to the other.
    void theAddressFieldNavigatesAndFollowsTheBrowser() {
        server_->Serve("/one.html", 200,
                       "<html><body>Page one <a id=l href=\"/two.html\">two</a></body></html>",
                       "text/html");
        server_->Serve("/two.html", 200, "<html><body>Page two</body></html>", "text/html");
        QComboBox* field = Bar()->AddressField();
        const QString typed = QString::fromStdString(server_->Url("/one.html"));
        const QString two = QString::fromStdString(server_->Url("/two.html"));
        TypeAddress(typed);
        // Enter goes to whichever widget has focus, which TypeAddress left in the address field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Page one"), kPageWait);
        // One Enter gives one entry in the list and exactly one request to the server.
        QCOMPARE(field->count(), 1);
        QCOMPARE(server_->RequestCount("/one.html"), 1);
        // The spy is made before the second Enter, so a loadFinished emitted while the key is
        // handled is still counted.
        QSignalSpy loaded(Browser(), &QWebEngineView::loadFinished);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(field->count(), 2);  // every Enter adds the entry, repeats included
        QVERIFY(loaded.wait(kPageWait));
        QCOMPARE(field->itemText(1), typed);
        QCOMPARE(field->currentText(), typed);

        // Following a link inside the page: the field shows where the browser went.
        Browser()->page()->runJavaScript("document.getElementById('l').click()");
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Page two"), kPageWait);
        QTRY_COMPARE(field->currentText(), two);

        // Back and forward, from the keyboard, the menu and the bar. (The engine skips an entry
        // left by a script without the user's doing when going back, so the pages are gone to
        // anew.)
        Browser()->Navigate(typed);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Page one"), kPageWait);
        Browser()->Navigate(two);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Page two"), kPageWait);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Page one"), kPageWait);
        QTRY_COMPARE(field->currentText(), typed);
        // Forward through the bar's action, then back through the window's action, so all three
        // ways are used once.
        Bar()->Button(command::BrowserForward)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Page two"), kPageWait);
        QTRY_COMPARE(field->currentText(), two);
        frame_->Action(command::BrowserBack)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Page one"), kPageWait);

        // Choosing an entry of the list goes there.
        field->addItem(two);
        Browser()->ShowHtml("<html>elsewhere</html>");
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("elsewhere"), kPageWait);
        QTRY_COMPARE(field->currentText(), QString());  // a generated page has no address
        // Emits the combo box's signal for entry 0 directly, as choosing it from the list would,
        // so the browser goes to page one.
        field->activated(0);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Page one"), kPageWait);
    }

    // An article empties the field; Enter on it goes to its link, which the field then shows.
    void theAddressFieldFollowsArticlesAndTheirLinks() {
        // The story page is the article's link, so Return on the article must load it.
        server_->Serve("/story.html", 200, "<html><body>The story</body></html>", "text/html");
        const QString story = QString::fromStdString(server_->Url("/story.html"));
        CRSSFeed article = Article("A0", false);
        article.Link = story.toStdString();
        // Text typed beforehand (without Enter) must be cleared once an article is shown.
        TypeAddress("http://127.0.0.1:9/typed");
        ShowTechnik({article});
        ClickRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A0"), kPageWait);
        QTRY_COMPARE(Bar()->AddressField()->currentText(), QString());
        List()->setFocus();
        QTest::keyClick(List(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("The story"), kPageWait);
        QTRY_COMPARE(Bar()->AddressField()->currentText(), story);
    }

    // A generated page takes the place of the shown document: going back after two articles
    // never brings up the first while the list highlights the second.
    void articlesAreNoHistoryEntries() {
        // The web page served for the second half.
        server_->Serve("/web.html", 200, "<html><body>Web page</body></html>", "text/html");
        ShowTechnik({Article("A0", false), Article("A1", false), Article("A2", false)});
        ClickRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A0"), kPageWait);
        // History length once the first article is shown; two more articles must not lengthen it.
        const int entries = Browser()->history()->count();
        ClickRow(1);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A1"), kPageWait);
        ClickRow(2);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A2"), kPageWait);
        QCOMPARE(Browser()->history()->count(), entries);

        Bar()->Button(command::BrowserBack)->trigger();
        // Gives any back navigation time to happen before checking that neither earlier article
        // came back.
        QTest::qWait(500);
        QVERIFY(!PageText(Browser()).contains("Text of A1"));
        QVERIFY(!PageText(Browser()).contains("Text of A0"));

        // A web page after the articles: back shows the article that was on show, forward the
        // web page again.
        ClickRow(1);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A1"), kPageWait);
        TypeAddress(QString::fromStdString(server_->Url("/web.html")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Web page"), kPageWait);
        Bar()->Button(command::BrowserBack)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A1"), kPageWait);
        Bar()->Button(command::BrowserForward)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Web page"), kPageWait);
    }

    void theExternalBrowserGetsTheAddressAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened");
        // The welcome page has no address: nothing goes to the desktop, never "about:blank".
        QTest::newRow("empty, welcome page on show") << ""
                                                     << "";
        QTest::newRow("no web address") << "Kestrova"
                                        << "";
        QTest::newRow("capitals") << "HTTP://Example.ORG/News?Q=AbC"
                                  << "http://example.org/News?Q=AbC";
        QTest::newRow("www only") << "WWW.Example.org/Path"
                                  << "http://www.example.org/Path";
    }

    // The field is typed into but Enter is never pressed, so the globe works from the field's text
    // and not from a loaded page.
    void theExternalBrowserGetsTheAddressAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Willkommen"), kPageWait);
        if (!typed.isEmpty()) {
            TypeAddress(typed);
        }
        // An empty expected value means the desktop must have received nothing.
        QCOMPARE(OpenedExternally(), opened.isEmpty() ? QStringList() : QStringList{opened});
    }

    // The globe hands on the page the browser shows, or the shown article's link: after a link
    // was followed, after an article replaced a web page, after Enter on an article.
    void theGlobeOpensThePageOnShowOrTheArticlesLink() {
        // Two pages with a link, as in the address field test.
        server_->Serve("/one.html", 200,
                       "<html><body>Page one <a id=l href=\"/two.html\">two</a></body></html>",
                       "text/html");
        server_->Serve("/two.html", 200, "<html><body>Page two</body></html>", "text/html");
        TypeAddress(QString::fromStdString(server_->Url("/one.html")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Page one"), kPageWait);
        Browser()->page()->runJavaScript("document.getElementById('l').click()");
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Page two"), kPageWait);
        // After the scripted link click the globe hands on page two, where the browser is, not
        // page one, which was typed.
        QCOMPARE(OpenedExternally(),
                 QStringList{QString::fromStdString(server_->Url("/two.html"))});

        // Row 0 links to page one; row 1 keeps its loopback link.
        CRSSFeed article = Article("A0", false);
        article.Link = server_->Url("/one.html");
        ShowTechnik({article, Article("A1", false)});
        ClickRow(1);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A1"), kPageWait);
        // A shown article hands on its own link, the one Article() gave it.
        QCOMPARE(OpenedExternally(), QStringList{"http://127.0.0.1:9/A1"});
        ClickRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A0"), kPageWait);
        List()->setFocus();
        // Return on the list with A0 selected loads its link, page one, in the browser pane, so
        // the globe then hands on that page.
        QTest::keyClick(List(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Page one"), kPageWait);
        QCOMPARE(OpenedExternally(),
                 QStringList{QString::fromStdString(server_->Url("/one.html"))});
    }

    // A page the program makes from feed text moves on only when the user makes it.
    void aGeneratedPageNeverMovesOnByItself() {
        // A served landing page whose request count shows whether the refresh was followed.
        server_->Serve("/landing.html", 200, "<html><body>Landed</body></html>", "text/html");
        const QString landing = QString::fromStdString(server_->Url("/landing.html"));
        // A zero-delay refresh to the landing page inside a page made with ShowHtml.
        Browser()->ShowHtml("<html><head><meta http-equiv=\"refresh\" content=\"0;url=" + landing +
                            "\"></head><body>Stay here</body></html>");
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Stay here"), kPageWait);
        // A second and a half for any refresh to happen before the server's count is checked.
        QTest::qWait(1500);
        QCOMPARE(server_->RequestCount("/landing.html"), 0);
        QVERIFY(PageText(Browser()).contains("Stay here"));
    }

    // With remote content blocked, a generated page sends not one request, whatever it holds;
    // the bar over the article loads it when asked.
    void blockedRemoteContentSendsNoRequest() {
        // Blocking is set to false again in cleanup, so it does not carry over into other tests.
        SetRemoteImagesBlocked(true);
        // Every path a blocked page could fetch. Each is served, so any request to it is counted.
        const char* paths[] = {"/frame.html", "/framed.png",    "/picture.png",
                               "/sheet.css",  "/imported.css",  "/font.woff",
                               "/video.mp4",  "/prefetch.html", "/background.png"};
        for (const char* path : paths) {
            server_->Serve(path, 200, "x", "text/plain");
        }
        // The frame page holds an image of its own, so a request from inside the frame would show
        // up as well.
        server_->Serve(
            "/frame.html", 200,
            "<html><body><img src=\"" + server_->Url("/framed.png") + "\"></body></html>",
            "text/html");
        // Turns a path into the server's full address as a QString for the markup below.
        const auto url = [this](const char* path) {
            return QString::fromStdString(server_->Url(path));
        };
        // One generated page referencing each kind of remote content: a stylesheet, a prefetch, an
        // @import, a web font, an iframe, an image, a preloading video and a CSS background.
        Browser()->ShowHtml(
            "<html><head><link rel=stylesheet href=\"" + url("/sheet.css") +
            "\"><link rel=prefetch href=\"" + url("/prefetch.html") + "\"><style>@import url(" +
            url("/imported.css") + "); @font-face { font-family: F; src: url(" + url("/font.woff") +
            "); } body { font-family: F; }</style></head><body>Held back<iframe src=\"" +
            url("/frame.html") + "\"></iframe><img src=\"" + url("/picture.png") +
            "\"><video preload=auto src=\"" + url("/video.mp4") + "\"></video><div style=\"" +
            "background:url(" + url("/background.png") + ")\">x</div></body></html>");
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Held back"), kPageWait);
        // A second and a half for stray loads to arrive before each path's count is checked.
        QTest::qWait(1500);
        for (const char* path : paths) {
            // QVERIFY2 names the path that was requested when the check fails.
            QVERIFY2(server_->RequestCount(path) == 0, path);
        }

        // An article with a remote picture: held back until the user asks for it.
        ShowTechnik(
            {Article("A0", false, "Pictured<img src=\"" + server_->Url("/picture.png") + "\">")});
        ClickRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Pictured"), kPageWait);
        // The bar the article pane shows when remote content was held back.
        RemoteContentBar* bar = frame_->findChild<RemoteContentBar*>();
        QTRY_VERIFY(bar->isVisible());
        // Half a second in which the held-back picture must still not be requested.
        QTest::qWait(500);
        QCOMPARE(server_->RequestCount("/picture.png"), 0);
        // Pressing the bar's load button must fetch the picture and hide the bar.
        QTest::mouseClick(bar->LoadButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(server_->RequestCount("/picture.png") > 0, kPageWait);
        QTRY_VERIFY(!bar->isVisible());
    }

    // Return on an article whose link is an address of this computer shows nothing of it;
    // Ctrl+Return hands it to nothing.
    void localAddressesFromFeedsAreNotOpened() {
        // Declared before catching, so it outlives the handlers registered on it.
        UrlCatcher catcher;
        // Registers the catcher for three schemes, so any hand-over to the desktop during the loop
        // lands in catcher.Opened.
        const CatchingUrls catching(catcher, {"file", "chrome", "http"});
        // Two articles whose links are not web addresses: a local file and a browser-internal
        // page.
        CRSSFeed local = Article("A0", false);
        local.Link = "file:///etc/passwd";
        CRSSFeed browserPage = Article("A1", false);
        browserPage.Link = "chrome://version";
        ShowTechnik({local, browserPage});
        frame_->activateWindow();  // the keys are the window's shortcuts
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        for (const int row : {0, 1}) {
            ClickRow(row);
            QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains(QString("Text of A%1").arg(row)),
                                     kPageWait);
            // Cleared so the check below sees only the text left by this row's keys.
            frame_->SetStatusText(QString());
            List()->setFocus();
            QTest::keyClick(List(), Qt::Key_Return);
            QTest::keyClick(List(), Qt::Key_Return, Qt::ControlModifier);
            // The status line must name the refused link's scheme. QVERIFY2 prints its text on
            // failure.
            QTRY_VERIFY2(frame_->StatusText().contains(row == 0 ? "file:" : "chrome:"),
                         qPrintable(frame_->StatusText()));
            // Half a second for any navigation before checking that the article stayed on show.
            QTest::qWait(500);
            QVERIFY(PageText(Browser()).contains(QString("Text of A%1").arg(row)));
            // The browser still shows the program's own page scheme, not the refused link.
            QCOMPARE(Browser()->url().scheme(), QString("kestrova-page"));
        }
        QVERIFY(catcher.Opened.isEmpty());
    }

    // Styles, fixed boxes and code from the feed stay inside the article: the header keeps its
    // look, code keeps its lines, right-to-left text reads from the right.
    void feedMarkupStaysInsideTheArticle() {
        // A 400-character line, far wider than the pane.
        const std::string code(400, 'x');
        // Feed markup that tries to turn all text white, hide the h1 header and cover the window
        // with a fixed red box. It also holds a preformatted block of two lines and a paragraph of
        // right-to-left text.
        ShowTechnik({Article(
            "A0", false,
            "<style>*{color:rgb(255,255,255)!important} h1{display:none}</style>"
            "<div style=\"position:fixed;top:0;left:0;width:100%;height:100%;background:red\">"
            "</div><pre id=code>    " +
                code +
                "\n    second line</pre>"
                "<p id=rtl>\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84"
                "\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85</p>")});
        ClickRow(0);
        // "second line" is the end of the block, so the whole article is on show before the
        // checks.
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("second line"), kPageWait);
        // One script gathers seven facts and returns them as a string of '1' and '0' in the order
        // named below. "header on top" asks which element sits 5 pixels inside the header's left
        // edge at half its height; it must lie inside the h1, so the fixed box is not over it.
        // "scrolls" means the long line is wider than the block, which then scrolls instead of
        // wrapping.
        const QString facts =
            PageValue(
                "(() => { const h = document.querySelector('h1');"
                "const a = document.querySelector('h1 a'); const r = h.getBoundingClientRect();"
                "const top = document.elementFromPoint(r.left + 5, r.top + r.height / 2);"
                "const pre = document.getElementById('code');"
                "const s = getComputedStyle(pre);"
                "return [getComputedStyle(h).display != 'none',"
                "getComputedStyle(a).color != 'rgb(255, 255, 255)',"
                "h.contains(top), s.whiteSpace == 'pre', s.fontFamily.includes('monospace'),"
                "pre.scrollWidth > pre.clientWidth,"
                "getComputedStyle(document.getElementById('rtl')).direction == 'rtl']"
                ".map(x => x ? '1' : '0').join(''); })()")
                .toString();
        // header shown, header colour, header on top, no wrapping, monospace, scrolls, rtl
        QCOMPARE(facts, QString("1111111"));
    }

    // Another colour scheme shows in the article on show at once.
    void newColoursShowInTheArticleOnShow() {
        // An article on show before the colours change, so the test sees the page update without a
        // new click.
        ShowTechnik({Article("A0", false)});
        ClickRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A0"), kPageWait);
        const QString background = "getComputedStyle(document.body).backgroundColor";
        const QString before = PageValue(background).toString();
        // Changes the application palette. The expected colour is then read from that palette's
        // Base role.
        frame_->Theme().SetColors(0x6E1E14, 0xDC785A);  // a dark background of the user's own
        const QColor base = QApplication::palette().color(QPalette::Base);
        const QString expected =
            QString("rgb(%1, %2, %3)").arg(base.red()).arg(base.green()).arg(base.blue());
        // The new colour must differ from the old one, or the polling check below could pass
        // without any update.
        QVERIFY(expected != before);
        QTRY_COMPARE_WITH_TIMEOUT(PageValue(background).toString(), expected, kPageWait);
        QVERIFY(PageText(Browser()).contains("Text of A0"));
        // The theme changed application-wide state that outlives the window. The window is removed
        // first, then the default palette and an empty style sheet are put back for the tests that
        // follow.
        cleanup();
        QApplication::setPalette(QApplication::style()->standardPalette());
        qApp->setStyleSheet(QString());
    }

    void anEmptyAddressFieldOpensWhatIsOnShow() {
        // The capitals in the path and query check that the address reaches the desktop unchanged.
        server_->Serve("/Web.html", 200, "<html><body>Web page</body></html>", "text/html");
        ShowTechnik({Article("A0", false)});
        ClickRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Text of A0"), kPageWait);
        // With an article on show and the field empty, the globe hands on the article's link.
        QCOMPARE(OpenedExternally(), QStringList{"http://127.0.0.1:9/A0"});

        const QString web = QString::fromStdString(server_->Url("/Web.html?Q=AbC"));
        TypeAddress(web);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Web page"), kPageWait);
        // Clears the field without Enter, so the globe must fall back to the page the browser
        // shows.
        TypeAddress("");
        QCOMPARE(OpenedExternally(), QStringList{web});
    }

    // trigger() does not return while a modal print dialog is open, so a timer set beforehand
    // fires inside the dialog's loop. It notes the dialog's class and rejects it, and the check
    // runs after trigger returns.
    void printingAsksForAPrinterFirst() {
        QString dialogClass;
        QTimer::singleShot(500, [&dialogClass] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                dialogClass = dialog->metaObject()->className();
                QMetaObject::invokeMethod(dialog, "reject");
            }
        });
        Bar()->Button(command::BrowserPrint)->trigger();
        QCOMPARE(dialogClass, QString("QPrintDialog"));
    }

    // An article of a dozen pages printed to a PDF file: the file holds the text in
    // fonts, not a picture of every sheet.
    void printingToAFileKeepsTheTextAsText() {
        // 620 lines, which the comment above puts at about a dozen printed pages.
        std::string description;
        for (int line = 0; line < 620; ++line) {
            description += "Zeile " + std::to_string(line) + " eines langen Artikels<br>";
        }
        ShowTechnik({Article("A0", false, description)});
        ClickRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Zeile 619"), kPageWait);
        const QString file = data_->File("article.pdf").c_str();
        // Peak memory before and after is only logged below, not checked.
        const long peakBefore = PeakMemoryKb();
        // Runs inside the print dialog's modal loop, as in printingAsksForAPrinterFirst. It
        // returns without doing anything when the modal widget is not a QPrintDialog.
        QTimer::singleShot(500, [&file] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            // The dialog's file field, typed into as a user would.
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
                // The visible line edit already holding a name ending in .pdf is taken as the
                // output file field. Its text is selected so the typed path replaces it.
                if (edit->isVisible() && edit->text().endsWith(".pdf")) {
                    edit->setFocus();
                    edit->selectAll();
                    QTest::keyClicks(edit, file);
                }
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        // Spies on both finishing signals; the wait passes when either has fired.
        QSignalSpy written(Browser(), &QWebEngineView::pdfPrintingFinished);
        QSignalSpy printed(Browser(), &QWebEngineView::printFinished);
        Bar()->Button(command::BrowserPrint)->trigger();
        // Up to a minute, since a long article takes far longer to print than a page takes to
        // load.
        QTRY_VERIFY_WITH_TIMEOUT(written.size() + printed.size() > 0, 60000);
        const long peakAfter = PeakMemoryKb();
        QFile pdf(file);
        QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(file));
        const QByteArray content = pdf.readAll();
        // "/Type /Page" also matches inside "/Type /Pages", so those matches are subtracted. For
        // example, 13 matches of the first and 1 of the second give 12 pages.
        const qsizetype pages = content.count("/Type /Page") - content.count("/Type /Pages");
        qInfo("printed %lld pages in %lld bytes; peak memory %ld kB before, %ld kB after", pages,
              content.size(), peakBefore, peakAfter);
        QVERIFY(content.startsWith("%PDF"));
        QVERIFY(content.contains("/Font"));
        // Under 2 MiB (2,097,152 bytes), together with the /Font check, which the comment above
        // takes as text kept in fonts rather than page pictures.
        QVERIFY(content.size() < 2 * 1024 * 1024);
    }

    // The German texts, since StartWith gives the core a language folder with no language files.
    void theBrowserBarCarriesItsTooltips() {
        QCOMPARE(Bar()->Button(command::BrowserBack)->toolTip(), QString("Zurück"));
        QCOMPARE(Bar()->Button(command::BrowserExternal)->toolTip(),
                 QString("Im externen Browser öffnen"));
        QCOMPARE(Bar()->AddressLabel()->text(), QString("Adresse:"));
        QCOMPARE(Bar()->AddressField()->width(), 250);
    }

    void theUpdateCheckShowsTheAnswerOfTheServer_data() {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same version") << "0.9.8.1075"
                                      << "Keine neue Version verfügbar";
        QTest::newRow("later build") << "0.9.8.1076"
                                     << "Neue Version verfügbar";
        QTest::newRow("later minor") << "0.9.10.1"
                                     << "Neue Version verfügbar";
        QTest::newRow("no server") << ""
                                   << "Die Suche nach neuen Versionen ist fehlgeschlagen";
        QTest::newRow("silent server") << "silent"
                                       << "Die Suche nach neuen Versionen ist fehlgeschlagen";
    }

    // With no server, the maker address is pointed at port 9 of the loopback address, replacing
    // the variable StartWith set. Otherwise the test server answers with a version document or not
    // at all.
    void theUpdateCheckShowsTheAnswerOfTheServer() {
        QFETCH(QString, remote);
        QFETCH(QString, expected);
        if (remote.isEmpty()) {
            maker_ = std::make_unique<test::EnvVar>(kMakerUrlVariable, "http://127.0.0.1:9");
        } else if (remote == "silent") {
            server_->ServeNothing("/dwnld/version.xml");
        } else {
            server_->Serve(
                "/dwnld/version.xml", 200,
                "<Torvanel><Products Kestrova=\"" + remote.toStdString() + "\"/></Torvanel>");
        }
        QElapsedTimer clock;
        clock.start();
        frame_->Action(command::CheckUpdates)->trigger();
        // The trigger must return within a second, while the check goes on in the background.
        QVERIFY(clock.elapsed() < 1000);  // the window goes on while the server is asked
        QVERIFY(frame_->UpdateCheckRunning());
        // The bounded wait for the answer or its failure.
        QTRY_VERIFY_WITH_TIMEOUT(!frame_->UpdateCheckRunning(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains(expected), kPageWait);
        // Besides the result, the page always shows the version of the running program.
        QVERIFY(PageText(Browser()).contains("0.9.8.1075"));
        // The picture on top is there, whatever the server has or the setting lets load.
        QTRY_VERIFY_WITH_TIMEOUT(
            PageValue("document.images.length == 1 && document.images[0].complete && "
                      "document.images[0].naturalWidth > 0")
                .toBool(),
            kPageWait);
        // When a newer version is reported, the page names it.
        if (expected.startsWith("Neue")) {
            QVERIFY(PageText(Browser()).contains(remote));
        }
        // No override cursor may be left behind, whatever the answer.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void aWindowClosedDuringTheUpdateCheckWaitsForIt() {
        // The server never answers, so the check is still running when the window goes away.
        server_->ServeNothing("/dwnld/version.xml");
        frame_->Action(command::CheckUpdates)->trigger();
        QVERIFY(frame_->UpdateCheckRunning());
        frame_.reset();  // waits for the bounded question, then cleans up after it
        // Destroying the window must leave no override cursor set.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Help and support stay at hand in the settings and bring the browser back to show it.
    void helpAndSupportWorkFromTheSettingsToo() {
        // Served at the address the maker variable points to.
        server_->Serve("/Support.html", 200, "<html><body>Support here</body></html>", "text/html");
        QTabBar* tabs = frame_->NavigationSheet()->tabBar();
        // Clicks the second tab of the navigation sheet, the settings.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(frame_->NavigationSheet()->currentIndex(), 1);
        QVERIFY(frame_->Action(command::Help)->isEnabled());
        QVERIFY(frame_->Action(command::Support)->isEnabled());
        // While the settings are shown, the feed commands are disabled but Help and Support stay
        // enabled.
        QVERIFY(!frame_->Action(command::NewFeed)->isEnabled());  // the feeds' commands wait
        frame_->Action(command::Support)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Support here"), kPageWait);
        // Triggering Support switches back to the first tab, brings the browser pane up and shows
        // the page there.
        QCOMPARE(frame_->NavigationSheet()->currentIndex(), 0);
        QCOMPARE(frame_->CurrentPaneId(), 20);
        QVERIFY(Browser()->isVisible());
    }

    // Back and forward are greyed where the history leads nowhere, in the bar and the menu.
    void backAndForwardFollowTheHistory() {
        server_->Serve("/one.html", 200, "<html><body>Page one</body></html>", "text/html");
        QAction* back = Bar()->Button(command::BrowserBack);
        QAction* forward = Bar()->Button(command::BrowserForward);
        // At start only the welcome page is in the history, so both ways are disabled in the bar
        // and the menu.
        QTRY_VERIFY(PageText(Browser()).contains("Willkommen"));
        QTRY_VERIFY(!back->isEnabled());
        QVERIFY(!forward->isEnabled());
        QVERIFY(!frame_->Action(command::BrowserBack)->isEnabled());
        QVERIFY(!frame_->Action(command::BrowserForward)->isEnabled());

        TypeAddress(QString::fromStdString(server_->Url("/one.html")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Page one"), kPageWait);
        // After one typed page, back is enabled and forward is not.
        QTRY_VERIFY(back->isEnabled());
        QVERIFY(frame_->Action(command::BrowserBack)->isEnabled());
        QVERIFY(!forward->isEnabled());

        // Clicks the tool button made for the action, as a user would, instead of calling
        // trigger().
        QTest::mouseClick(Bar()->Bar()->widgetForAction(back), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Willkommen"), kPageWait);
        QTRY_VERIFY(forward->isEnabled());
        QVERIFY(frame_->Action(command::BrowserForward)->isEnabled());
        QTRY_VERIFY(!back->isEnabled());

        QTest::mouseClick(Bar()->Bar()->widgetForAction(forward), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Page one"), kPageWait);
        QTRY_VERIFY(!forward->isEnabled());
        QVERIFY(!frame_->Action(command::BrowserForward)->isEnabled());
        QVERIFY(back->isEnabled());
    }

    // The FAQ is served by the test server at the maker address StartWith sets.
    void theHelpCommandOpensTheFaqInTheBrowserPane() {
        server_->Serve("/FAQ.html", 200, "<html><body>Frequently asked</body></html>", "text/html");
        frame_->Action(command::Help)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(PageText(Browser()).contains("Frequently asked"), kPageWait);
    }

    void theAboutBoxNamesProgramAndVersion() {
        // Built directly with the core's version and the maker site, parented to the window.
        CAboutBox box(core_->Version, DefaultMakerSite(), frame_.get());
        QCOMPARE(box.windowTitle(), QString("Über Kestrova RSS Reader"));
        QCOMPARE(box.VersionLine()->text(), QString("Kestrova v.0.9.8.1075"));
        // The test expects the web link to point at the loopback address, where the test server
        // listens.
        QVERIFY(box.WebLink()->text().contains("href=\"http://127.0.0.1:"));
        QVERIFY(box.EmailLink()->text().contains("href=\"mailto:"));
        QCOMPARE(box.WebLink()->toolTip(), QString("Erfahren Sie mehr über Kestrova"));
    }

    // The list sits above the browser in the article pane's splitter.
    void theListKeepsTheHeightTheUserGaveIt() {
        QSplitter* splitter = frame_->ArticlePane()->Splitter();
        // Height shared by the two parts. For example, 600 pixels gives 240 for the list, with 10
        // pixels allowed either way.
        const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
        // First start: 40 % for the list.
        QVERIFY(qAbs(splitter->sizes().at(0) - total * 4 / 10) <= 10);
        // The user drags the divider 60 pixels down.
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        // The move event is built by hand so it carries the held left button, which dragging the
        // handle needs.
        QMouseEvent move(QEvent::MouseMove, grip + QPoint(0, 60),
                         handle->mapToGlobal(grip + QPoint(0, 60)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 60));
        // The list must have gained more than 40 of the 60 pixels dragged.
        QVERIFY(splitter->sizes().at(0) > total * 4 / 10 + 40);
        // The list's part of the pane holds the search bar too; the part's height counts.
        QTRY_COMPARE(core_->Store.RightViewY, List()->parentWidget()->height());
        const int height = core_->Store.RightViewY;
        // The saved file is removed with the data folder in cleanup. The new start receives the
        // height through the %1 in kConfig instead.
        core_->SaveConfiguration();

        cleanup();
        StartWith(height);
        // Restarted with the saved height, the list's part of the pane must come back to exactly
        // that height.
        QTRY_COMPARE(List()->parentWidget()->height(), height);
    }

  private:
    // Builds everything one test needs, in this order: data folder, server, the maker-address
    // variable pointing at the server, the configuration file, then the core and the window. The
    // file must exist before Start, and the core must have started before the window is built from
    // it.
    void StartWith(int rightViewY) {
        data_ = std::make_unique<test::TempDir>();
        server_ = std::make_unique<test::HttpTestServer>();
        maker_ = std::make_unique<test::EnvVar>(kMakerUrlVariable, server_->Url(""));
        test::WriteTextFile(data_->File("Kestrova.config"),
                            QString(kConfig).arg(rightViewY).toStdString());
        core_ = std::make_unique<CAppCore>();
        StartupOptions options;
        options.DataDirectory = data_->Path();
        options.LanguageFolder = data_->Path();  // no language files: the German texts
        // Anything but Started fails the test here.
        QCOMPARE(core_->Start(options), StartupResult::Started);
        frame_ = std::make_unique<CMainFrame>(*core_);
        frame_->SetWindowShown(true);
        // A fixed size, so the splitter share and row positions do not depend on the screen.
        frame_->resize(1000, 700);
        frame_->show();
        // Clicks need laid-out rows, so the window must be on screen before any test uses it.
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    }

    // These read through frame_ on each call, so they follow a window made again by StartWith.
    QTreeWidget* Tree() const { return frame_->FeedTree()->Tree(); }
    CViewRight1* List() const { return frame_->ArticleList(); }
    CViewRight2* Browser() const { return frame_->Browser(); }
    CViewRightToolBar* Bar() const { return frame_->BrowserBar(); }

    // The process's highest resident memory so far.
    static long PeakMemoryKb() {
        QFile status("/proc/self/status");
        status.open(QIODevice::ReadOnly);
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:")) {
                return line.mid(6).trimmed().split(' ').first().toLong();
            }
        }
        return 0;
    }

    // Clicks into the address field, clears it and types the text, as a user would.
    void TypeAddress(const QString& text) {
        // Key clicks go to the focused widget, so the window is activated and the field clicked
        // and waited on until it has focus. Ctrl+A then Delete clears any earlier text before
        // typing. No Enter is pressed; callers press it when they want navigation. Empty text just
        // leaves the field empty.
        QLineEdit* edit = Bar()->AddressField()->lineEdit();
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QTRY_VERIFY(Bar()->AddressField()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    // What a script in the program's own world finds in the page on show.
    QVariant PageValue(const QString& script) {
        // Shared because the callback may run after this function has returned, when the 5-second
        // wait ran out, and must still have somewhere to write.
        auto result = std::make_shared<std::pair<bool, QVariant>>();
        // ApplicationWorld runs the script apart from the page's own scripts while reading the
        // same document.
        Browser()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                         [result](const QVariant& value) {
                                             result->first = true;
                                             result->second = value;
                                         });
        // Returns an invalid QVariant when no answer came within 5 seconds.
        static_cast<void>(QTest::qWaitFor([&result] { return result->first; }, 5000));
        return result->second;
    }

    // Presses "Im externen Browser öffnen" and returns what the desktop was asked to open.
    QStringList OpenedExternally() {
        UrlCatcher catcher;
        for (const char* scheme : {"http", "about"}) {
            QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
        }
        Bar()->Button(command::BrowserExternal)->trigger();
        for (const char* scheme : {"http", "about"}) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
        QStringList opened;
        for (const QUrl& url : catcher.Opened) {
            opened.append(url.toString());
        }
        return opened;
    }

    // Writes the articles as Technik's file and selects Technik.
    void ShowTechnik(const ArticleList& articles) {
        Tree()->setCurrentItem(ItemWithText(Tree(), "Welt"));
        SaveArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Display, articles);
        const QList<QTreeWidgetItem*> technik =
            Tree()->findItems("Technik", Qt::MatchStartsWith | Qt::MatchRecursive);
        QVERIFY(!technik.isEmpty());
        Tree()->setCurrentItem(technik.first());
        // The list must hold exactly the articles written.
        QCOMPARE(List()->Model()->rowCount(), static_cast<int>(articles.size()));
    }

    void ClickRow(int row) {
        // visualRect gives viewport coordinates, so the click goes to the viewport at the row's
        // centre.
        const QRect rect = List()->visualRect(List()->Model()->index(row, 0));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Selects the rows in one step, as a Shift+click over a range does.
    void SelectRows(const QList<int>& rows) {
        // Each row spans columns 0 to 1. ClearAndSelect replaces any earlier selection in a single
        // select() call.
        QItemSelection selection;
        for (const int row : rows) {
            selection.select(List()->Model()->index(row, 0), List()->Model()->index(row, 1));
        }
        List()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }

    bool Bold(int row) const {
        // Unread rows are drawn bold, which the tests read as the font's bold flag from the model.
        return List()
            ->Model()
            ->data(List()->Model()->index(row, 0), Qt::FontRole)
            .value<QFont>()
            .bold();
    }

    void TriggerMenuAction(int commandId) {
        // Finds the list's menu entry whose data holds the command id and triggers it without
        // opening the menu. The test fails when no entry matches.
        for (QAction* action : List()->MenuActions()) {
            if (action->data().toInt() == commandId) {
                action->trigger();
                return;
            }
        }
        QFAIL("no such menu entry");
    }

    bool MenuAppearsAt(const QPoint& point) {
        // appeared turns true only if the popup found was a menu; looked records that the timer
        // ran at all.
        bool appeared = false;
        bool looked = false;
        // A timer of this scope: one that fired after the return would write to a dead local.
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [&appeared, &looked] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                appeared = qobject_cast<QMenu*>(popup) != nullptr;
                popup->close();
            }
            looked = true;
        });
        // sendEvent delivers the event at once. If the menu runs its own loop, the timer fires
        // inside it, notes the menu and closes it.
        look.start(300);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                List()->viewport()->mapToGlobal(point));
        QApplication::sendEvent(List()->viewport(), &event);
        // Waits until the timer has run, at most 5 seconds, before reporting whether a menu
        // appeared.
        static_cast<void>(QTest::qWaitFor([&looked] { return looked; }, 5000));
        return appeared;
    }

    // Members are destroyed in reverse order, so the window goes first and the data folder last,
    // the same order cleanup uses.
    std::unique_ptr<test::TempDir> data_;
    std::unique_ptr<test::HttpTestServer> server_;
    std::unique_ptr<test::EnvVar> maker_;
    std::unique_ptr<CAppCore> core_;
    std::unique_ptr<CMainFrame> frame_;
};

KESTROVA_GUI_TEST_MAIN(ReadingTest)
#include "reading_test.moc"
