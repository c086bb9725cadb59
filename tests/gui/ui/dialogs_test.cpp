// The feed and group dialogs and window translation, driven as a user would.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>
#include <map>
#include <memory>

#include "core/lang/language_file.h"
#include "core/lang/load_text.h"
#include "gui/dialogs/feed_dialog.h"
#include "gui/dialogs/group_dialog.h"
#include "gui/widgets/window_translation.h"
#include "support/control_lookup.h"
#include "support/gui_test_main.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

using namespace kestrova;
using kestrova::test::Control;

namespace {

// Handed to every dialog as its directory argument. The store-file clash rows depend on the names
// built from group and feed, not on anything in this directory.
const std::string kDirectory = "/data/";
// Nothing answers there, so the feed search on OK ends at once and offline.
const QString kGoodUrl = "http://127.0.0.1:9/feed";

// The built-in German texts of the dialogs' message boxes. They are compared whole, so any change
// of wording must be made here too.
const char* const kNoName = "Bitte geben Sie einen Anzeigenamen für diesen RSS Feed an.";
const char* const kBadUrl = "Bitte geben Sie einen gültigen Link zu diesem RSS Feed an.";
const char* const kDuplicateFeed =
    "Ein RSS Feed mit diesem Namen existiert bereits in dieser Gruppe.";
const char* const kNoGroupName = "Bitte geben Sie einen Namen für die Gruppe an.";
const char* const kDuplicateGroup = "Eine Gruppe mit diesem Namen existiert bereits.";
const char* const kSharedFile =
    "Mit diesem Namen würden zwei RSS Feeds dieselbe Artikeldatei verwenden. Bitte wählen Sie "
    "einen anderen Namen.";

// Keeps the text of every message box that opens and closes it with its OK button.
class MessageCatcher : public QObject {
  public:
    // QMessageBox::exec blocks in its own event loop. A 10 ms timer still fires inside that loop,
    // so Poll can see the box and close it.
    MessageCatcher() {
        connect(&timer_, &QTimer::timeout, this, &MessageCatcher::Poll);
        timer_.start(10);
    }

    // Message texts in the order the boxes appeared. Each box is closed at once, so it is not
    // counted twice.
    QStringList Texts;
    bool OkOnly = true;

  private:
    void Poll() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box && box->isVisible()) {
                Texts << box->text();
                // Becomes false for good once any box shows buttons other than OK alone.
                OkOnly = OkOnly && box->standardButtons() == QMessageBox::Ok;
                // Clicking OK ends the box's loop, so the dialog code that opened it carries on.
                box->button(QMessageBox::Ok)->click();
            }
        }
    }

    QTimer timer_;
};

// A language file whose sections 0..9 hold the given lines.
std::shared_ptr<LanguageFile> LanguageWithSections(const std::map<int, std::string>& sections) {
    // A header, then ten sections. A section without an entry is still written, just empty. The
    // given lines must end in a newline. For example, {5, "0=Add Feed\n"} adds
    // "[kestrova::s5]\n0=Add Feed\n".
    std::string content = "language=Test\nlanguagelocal=Test\nlanguageid=0409\n\n;\n;\n;\n;\n";
    for (int section = 0; section < 10; ++section) {
        content += "[kestrova::s" + std::to_string(section) + "]\n";
        if (const auto it = sections.find(section); it != sections.end()) {
            content += it->second;
        }
    }
    auto language = std::make_shared<LanguageFile>();
    language->Parse(content, "test.lng");
    return language;
}

// Puts a language in place for one test and the built-in texts back afterwards.
class LanguageInUse {
  public:
    // The destructor resets to the built-in texts even when a failed check returns early from the
    // test, so no language leaks into the next test.
    explicit LanguageInUse(std::shared_ptr<const LanguageFile> language) {
        SetCurrentLanguage(std::move(language));
    }
    ~LanguageInUse() { SetCurrentLanguage(nullptr); }
    LanguageInUse(const LanguageInUse&) = delete;
    LanguageInUse& operator=(const LanguageInUse&) = delete;
};

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

  private slots:
    // 0 News: Technik, Welt    1 A: BC    2 Old (deleted)    3 AB    4 Q: sWelt
    void init() {
        // Groups get the indices 0 to 4 in the order they are added. Old is marked deleted but
        // keeps index 2 and its name. The clipboard is emptied so that the new-feed dialog finds
        // nothing to offer unless a test puts it there.
        config_ = std::make_unique<CConfig>();
        const std::int32_t news = config_->AddGroup("News");
        config_->AddFeed(news, "http://example.com/t", "Technik");
        config_->AddFeed(news, "http://example.com/w", "Welt");
        config_->AddFeed(config_->AddGroup("A"), "http://example.com/bc", "BC");
        config_->Group(config_->AddGroup("Old")).Deleted = 1;
        config_->AddGroup("AB");
        config_->AddFeed(config_->AddGroup("Q"), "http://example.com/s", "sWelt");
        QGuiApplication::clipboard()->clear();
    }

    void cleanup() { config_.reset(); }

    // The problems are checked in a fixed order: name, then address, then a duplicate name, then
    // the store file. So "duplicate, bad address" reports only the address. TECHNIK clashes with
    // Technik regardless of case. In group 3, AB plus C gives the same store name as group A's
    // feed BC.
    void feedDialogShowsOnlyTheFirstProblem_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name, bad address") << 0 << ""
                                              << "nonsense" << kNoName;
        QTest::newRow("bad address") << 0 << "Neu"
                                     << "http://" << kBadUrl;
        QTest::newRow("duplicate, bad address") << 0 << "TECHNIK"
                                                << "nonsense" << kBadUrl;
        QTest::newRow("duplicate") << 0 << "TECHNIK" << kGoodUrl << kDuplicateFeed;
        QTest::newRow("shared store file") << 3 << "C" << kGoodUrl << kSharedFile;
    }

    void feedDialogShowsOnlyTheFirstProblem() {
        QFETCH(int, group);
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(QString, message);
        // -1 stands in the second place in every new-feed case here. The edit test passes 0 there
        // together with SetEditMode.
        CDlgNewFeed dialog(*config_, kDirectory, {group, -1});
        dialog.show();
        // The fields are filled directly, not typed. Only the click on OK is simulated.
        Control<QLineEdit>(&dialog, CDlgNewFeed::kNameId)->setText(name);
        Control<QLineEdit>(&dialog, CDlgNewFeed::kUrlId)->setText(url);

        MessageCatcher catcher;
        QTest::mouseClick(Control<QPushButton>(&dialog, CDlgNewFeed::kOkId), Qt::LeftButton);

        // Exactly one box: the dialog stops at the first problem it finds.
        QCOMPARE(catcher.Texts, QStringList{message});
        QVERIFY(catcher.OkOnly);
        // A refused OK leaves the dialog open, with the user's input as entered.
        QVERIFY(dialog.isVisible());
        QCOMPARE(QString::fromStdString(dialog.Name()), name);
        QCOMPARE(QString::fromStdString(dialog.Url()), url);
    }

    void feedDialogStaysOpenUntilTheInputIsValid() {
        // A feed that answers: an address that cannot be read is refused as well.
        test::HttpTestServer server;
        server.Serve("/feed", 200, "<rss version='2.0'><channel><title>T</title></channel></rss>");
        const QString goodUrl = QString::fromStdString(server.Url("/feed"));
        CDlgNewFeed dialog(*config_, kDirectory, {0, -1});
        dialog.show();
        QLineEdit* name = Control<QLineEdit>(&dialog, CDlgNewFeed::kNameId);
        name->setText("Welt");
        Control<QLineEdit>(&dialog, CDlgNewFeed::kUrlId)->setText(goodUrl);
        MessageCatcher catcher;
        // Return in the name field presses the dialog's default button. The first try clashes with
        // the existing Welt in News.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(catcher.Texts, QStringList{kDuplicateFeed});
        QVERIFY(dialog.isVisible());

        name->setText(" Welt 2 ");
        QTest::keyClick(name, Qt::Key_Return);
        // Still the one box from before: the valid second try raised none.
        QCOMPARE(catcher.Texts.size(), 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The name is kept with its spaces. Only the clash check treated " Welt 2 " as differing
        // from Welt.
        QCOMPARE(dialog.Name(), std::string(" Welt 2 "));
        QCOMPARE(dialog.Url(), goodUrl.toStdString());
    }

    // The page names two feeds through alternate links. The timer below plays the user who picks
    // the second one from the offered list.
    void aWebPageAddressOffersItsFeedsAndTheChosenOnesTitleAsName() {
        test::HttpTestServer server;
        server.Serve("/", 200,
                     "<html><head><link rel=alternate type=application/rss+xml href=/a.xml>"
                     "<link rel=alternate type=application/atom+xml href=/b.xml></head></html>",
                     "text/html");
        server.Serve("/a.xml", 200,
                     "<rss version='2.0'><channel><title>Erster</title></channel></rss>");
        server.Serve(
            "/b.xml", 200,
            "<feed xmlns='http://www.w3.org/2005/Atom'><title>Zweiter: Blog</title></feed>");
        CDlgNewFeed dialog(*config_, kDirectory, {0, -1});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* url = Control<QLineEdit>(&dialog, CDlgNewFeed::kUrlId);
        QTest::mouseClick(url, Qt::LeftButton);
        QTest::keyClick(url, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(url, QString::fromStdString(server.Url("/")));

        // The choice: the second entry, by keyboard.
        QStringList offered;
        QTimer chooser;
        // Acts only once: when the chooser is the active modal dialog, visible, and not yet
        // handled. If the focus is elsewhere, it activates the chooser and tries again on the next
        // tick, 20 ms later.
        connect(&chooser, &QTimer::timeout, [&offered] {
            auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!input || !input->isVisible() || !offered.isEmpty()) {
                return;
            }
            // Keys go where the user's would: to the focus, once the choice has it.
            QWidget* focus = QApplication::focusWidget();
            if (focus == nullptr || !input->isAncestorOf(focus)) {
                input->activateWindow();
                return;
            }
            offered = input->comboBoxItems();
            // Down moves from the first entry to the second, and Return accepts it.
            QTest::keyClick(focus, Qt::Key_Down);
            QTest::keyClick(focus, Qt::Key_Return);
        });
        chooser.start(20);
        MessageCatcher catcher;
        QTest::keyClick(url, Qt::Key_Return);

        // The search and the choice finish asynchronously after the Return, so the test waits for
        // the dialog to close.
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Each entry is the feed's own title followed by its address in parentheses, in the order
        // the page lists them.
        QCOMPARE(offered,
                 (QStringList{QString("Erster (%1)").arg(server.Url("/a.xml").c_str()),
                              QString("Zweiter: Blog (%1)").arg(server.Url("/b.xml").c_str())}));
        QCOMPARE(dialog.Url(), server.Url("/b.xml"));
        QCOMPARE(dialog.Name(), std::string("Zweiter: Blog"));  // as the feed names itself
        QVERIFY(catcher.Texts.isEmpty());
    }

    void aFeedAddressWithoutNameIsNamedAfterTheFeed() {
        test::HttpTestServer server;
        // Read as an update reads it, the blank line before the declaration included: the
        // site's other feeds are never asked for.
        server.Serve("/rss", 200,
                     "\n<?xml version='1.0'?>\n"
                     "<rss version='2.0'><channel><title>Tagesschau</title></channel></rss>");
        // These usual places answer with another title. A single request to any of them would show
        // that the site was searched beyond the typed address.
        for (const char* other : {"/feed", "/rss.xml", "/atom.xml"}) {
            server.Serve(other, 200, "<rss><channel><title>Andere</title></channel></rss>");
        }
        CDlgNewFeed dialog(*config_, kDirectory, {0, -1});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* url = Control<QLineEdit>(&dialog, CDlgNewFeed::kUrlId);
        QTest::mouseClick(url, Qt::LeftButton);
        QTest::keyClick(url, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(url, QString::fromStdString(server.Url("/rss")));
        MessageCatcher catcher;
        QTest::keyClick(url, Qt::Key_Return);
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.Url(), server.Url("/rss"));
        QCOMPARE(dialog.Name(), std::string("Tagesschau"));
        QVERIFY(catcher.Texts.isEmpty());
        // The typed address was a feed itself, so none of the other places was asked.
        QCOMPARE(server.RequestCount("/feed") + server.RequestCount("/rss.xml") +
                     server.RequestCount("/atom.xml"),
                 0);
    }

    // The page names no feed, and of the usual places only /rss.xml exists. Even a single find is
    // put to the user, who declines with Escape.
    void aFeedFoundOnlyAtTheSitesUsualPlacesIsOfferedNotTaken() {
        test::HttpTestServer server;
        server.Serve("/page", 200, "<html><head><title>Seite</title></head></html>", "text/html");
        server.Serve("/rss.xml", 200,
                     "<rss version='2.0'><channel><title>Andere</title></channel></rss>");
        CDlgNewFeed dialog(*config_, kDirectory, {0, -1});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* url = Control<QLineEdit>(&dialog, CDlgNewFeed::kUrlId);
        QTest::mouseClick(url, Qt::LeftButton);
        QTest::keyClick(url, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(url, QString::fromStdString(server.Url("/page")));

        QStringList offered;
        QString question;
        QTimer chooser;
        connect(&chooser, &QTimer::timeout, [&] {
            auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!input || !input->isVisible() || !offered.isEmpty()) {
                return;
            }
            QWidget* focus = QApplication::focusWidget();
            if (focus == nullptr || !input->isAncestorOf(focus)) {
                input->activateWindow();
                return;
            }
            offered = input->comboBoxItems();
            question = input->labelText();
            QTest::keyClick(focus, Qt::Key_Escape);
        });
        chooser.start(20);
        MessageCatcher catcher;
        QTest::keyClick(url, Qt::Key_Return);

        // Asked, though it is the only one; declined, so nothing was taken.
        QTRY_COMPARE(offered,
                     QStringList{QString("Andere (%1)").arg(server.Url("/rss.xml").c_str())});
        // The chooser's question says why it asks: the page is not a feed.
        QVERIFY(question.contains(QString::fromUtf8("kein Feed")));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.Url(), server.Url("/page"));
        // Declining takes nothing. The name stays empty, and the typed address stays in the field.
        QCOMPARE(dialog.Name(), std::string());
        QVERIFY(catcher.Texts.isEmpty());
        // The page itself may still be added.
        bool offeredAnyway = false;
        // The button is found by its visible text; no control id is used.
        for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
            offeredAnyway =
                offeredAnyway ||
                (button->isVisible() && button->text() == QString::fromUtf8("Trotzdem hinzufügen"));
        }
        QVERIFY(offeredAnyway);
    }

    // %1 in an address stands for the test server's host and port.
    void cancelEndsTheSearchOfAStallingPageAtOnce_data() {
        // In each row, the search stalls on a server that never answers. The test waits for the
        // stated request and the status text, then clicks Cancel.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("requested");  // the path whose request must have arrived
        QTest::addColumn<QString>("status");     // what the line below the address says
        QTest::newRow("stalling address")
            << "http://%1/stall"
            << "/stall" << QString::fromUtf8("Prüfe Adresse http://%1/stall …");
        QTest::newRow("page naming a stalling feed")
            << "http://%1/page"
            << "/stall"
            << QString::fromUtf8("Die Seite ist kein Feed; prüfe die Feeds, die sie nennt …");
        // The plain server never completes the secure handshake: https is still being tried.
        QTest::newRow("address without scheme")
            << "%1/stall"
            << "" << QString::fromUtf8("Prüfe Adresse https://%1/stall …");
    }

    void cancelEndsTheSearchOfAStallingPageAtOnce() {
        QFETCH(QString, typed);
        QFETCH(QString, requested);
        QFETCH(QString, status);
        test::HttpTestServer server;
        // /stall is accepted but never answered, so the search can only end by timeout or Cancel.
        server.ServeNothing("/stall");
        server.Serve("/page", 200,
                     "<html><head><link rel=alternate type=application/rss+xml href=/stall>"
                     "</head></html>",
                     "text/html");
        const QString host = QString("127.0.0.1:%1").arg(server.Port());
        // A long timeout, so the search cannot run out within the test's wait and only Cancel can
        // end it.
        config_->TimeOut = 60;
        CDlgNewFeed dialog(*config_, kDirectory, {0, -1});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* url = Control<QLineEdit>(&dialog, CDlgNewFeed::kUrlId);
        QTest::mouseClick(url, Qt::LeftButton);
        QTest::keyClick(url, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(url, typed.arg(host));

        // What the user sees while the server does not answer, and then the click on Cancel.
        const QString expected = status.arg(host);
        bool searching = false;
        bool onlyCancelUsable = false;
        QTimer user;
        // Plays the user. It waits until the expected request has arrived and the status line
        // shows the expected text. Then it checks that Cancel alone is usable and has the focus,
        // and clicks it. Once searching is set, later ticks do nothing.
        connect(&user, &QTimer::timeout, [&] {
            if (searching ||
                (!requested.isEmpty() && server.RequestCount(requested.toStdString()) == 0)) {
                return;
            }
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                searching = searching || (label->isVisible() && label->text() == expected);
            }
            if (!searching) {
                return;
            }
            QPushButton* cancel = Control<QPushButton>(&dialog, CDlgNewFeed::kCancelId);
            onlyCancelUsable = cancel->isEnabled() && dialog.focusWidget() == cancel &&
                               !url->isEnabled() &&
                               !Control<QPushButton>(&dialog, CDlgNewFeed::kOkId)->isEnabled();
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        user.start(20);
        MessageCatcher catcher;
        QTest::keyClick(url, Qt::Key_Return);

        // searching only becomes true once the status was seen, and the click happened on that
        // same tick.
        QTRY_VERIFY(searching);
        QVERIFY(onlyCancelUsable);
        // Closed by the Cancel, not by the end of the search: no complaint about the missing
        // name followed, as it would after a search that ran out of time.
        QVERIFY(!dialog.isVisible());
        // Rejected, and no message box: Cancel cut the search short, and no check ran afterwards.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(catcher.Texts.isEmpty());
    }

    // What the new-feed dialog makes of a typed address; %1 stands for the test server's host
    // and port. The user types a name and the address and presses Return; when the address
    // is refused with the button to add it anyway, "insist" clicks that button.
    void newFeedChecksTheAddressOnline_data() {
        // Every row opens the dialog for group 1 (A). Before that, the feed Abo on /sub.xml is
        // subscribed in group 0 (News), which is where the subscribed text comes from.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("insist");
        QTest::addColumn<QString>("shown");  // part of the reason shown; empty: nothing shown
        // The reason stands in the dialog, with the button to add the address anyway, rather
        // than in a message box.
        QTest::addColumn<bool>("anyway");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("url");  // the address the dialog ends with
        const QString subscribed = QString::fromUtf8("als „Abo“ in der Gruppe „News“");
        const QString refused = "nimmt keine Verbindung an";
        // clang-format off
        QTest::newRow("without scheme, plain http")
            << "" << "%1/feed.xml" << false << "" << false << true << "http://%1/feed.xml";
        QTest::newRow("not a feed, names none")
            << "Seite" << "http://%1/page" << false << "kein Feed" << true << false
            << "http://%1/page";
        QTest::newRow("not a feed, added anyway")
            << "Seite" << "http://%1/page" << true << "kein Feed" << true << true
            << "http://%1/page";
        QTest::newRow("HTTP error")
            << "Weg" << "http://%1/missing" << false << "Fehler 404" << true << false
            << "http://%1/missing";
        // Port 9 does not answer, so the refusal names host and port in its reason.
        QTest::newRow("unreachable")
            << "Spaeter" << "http://127.0.0.1:9/feed" << false << "127.0.0.1:9 " + refused
            << true << false << "http://127.0.0.1:9/feed";
        // Nothing answers either scheme, and insisting keeps the https form the search tried
        // first.
        QTest::newRow("unreachable without scheme, added anyway")
            << "Spaeter" << "127.0.0.1:9/feed" << true << refused << true << true
            << "https://127.0.0.1:9/feed";
        QTest::newRow("already subscribed")
            << "Noch einmal" << "http://%1/sub.xml" << false << subscribed << false << false
            << "http://%1/sub.xml";
        // An address already subscribed is refused in a message box before any scheme is added, so
        // the field keeps the text as typed.
        QTest::newRow("already subscribed, typed without scheme")
            << "Noch einmal" << "%1/sub.xml" << false << subscribed << false << false
            << "%1/sub.xml";
        // The page's only feed is already subscribed, so the page is refused as well, by the same
        // message.
        QTest::newRow("a page naming a subscribed feed")
            << "" << "http://%1/links" << false << subscribed << false << false
            << "http://%1/links";
        // clang-format on
    }

    void newFeedChecksTheAddressOnline() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(bool, insist);
        QFETCH(QString, shown);
        QFETCH(bool, anyway);
        QFETCH(bool, added);
        QFETCH(QString, url);
        test::HttpTestServer server;
        server.Serve("/feed.xml", 200,
                     "<rss version='2.0'><channel><title>Neu</title></channel></rss>");
        server.Serve("/page", 200, "<html><head><title>Seite</title></head></html>", "text/html");
        server.Serve("/sub.xml", 200,
                     "<rss version='2.0'><channel><title>Abo</title></channel></rss>");
        server.Serve("/links", 200,
                     "<html><head><link rel=alternate type=application/rss+xml href=/sub.xml>"
                     "</head></html>",
                     "text/html");
        config_->AddFeed(0, server.Url("/sub.xml"), "Abo");
        const QString host = QString("127.0.0.1:%1").arg(server.Port());

        CDlgNewFeed dialog(*config_, kDirectory, {1, -1});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* nameField = Control<QLineEdit>(&dialog, CDlgNewFeed::kNameId);
        QTest::mouseClick(nameField, Qt::LeftButton);
        QTest::keyClicks(nameField, name);
        QLineEdit* urlField = Control<QLineEdit>(&dialog, CDlgNewFeed::kUrlId);
        QTest::mouseClick(urlField, Qt::LeftButton);
        QTest::keyClick(urlField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(urlField, typed.arg(host));
        MessageCatcher catcher;
        QTest::keyClick(urlField, Qt::Key_Return);

        // Returns null while no visible add-anyway button exists.
        const auto insistButton = [&dialog]() -> QPushButton* {
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (button->isVisible() &&
                    button->text() == QString::fromUtf8("Trotzdem hinzufügen")) {
                    return button;
                }
            }
            return nullptr;
        };
        // Waits for any of the three outcomes: the dialog closed, a reason with the add-anyway
        // button, or a message box.
        QTRY_VERIFY(!dialog.isVisible() || insistButton() || !catcher.Texts.isEmpty());
        QStringList texts = catcher.Texts;
        // Labels without a buddy are not field captions, so they can only be the shown reason.
        // Each must be tall enough for all its wrapped lines.
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->isVisible() && label->buddy() == nullptr) {
                texts << label->text();
                // The reason is read whole: its lines are not cut off by the window.
                QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()),
                             qPrintable(label->text()));
            }
        }
        if (shown.isEmpty()) {
            QCOMPARE(texts, QStringList());
        } else {
            QVERIFY2(texts.join('\n').contains(shown.arg(host)), qPrintable(texts.join('\n')));
        }
        // A message box appears exactly when there is a reason to show and it is not shown in the
        // dialog itself.
        QCOMPARE(catcher.Texts.size(), shown.isEmpty() || anyway ? 0 : 1);
        QCOMPARE(insistButton() != nullptr, anyway);
        if (insist) {
            QTest::mouseClick(insistButton(), Qt::LeftButton);
        }
        // Added means closed and accepted. A refused row stays open, or is closed by nothing.
        QCOMPARE(!dialog.isVisible() && dialog.result() == QDialog::Accepted, added);
        QCOMPARE(QString::fromStdString(dialog.Url()), url.arg(host));
        // Counted again after the possible insist click: adding anyway raises no further box.
        QCOMPARE(catcher.Texts.size(), shown.isEmpty() || anyway ? 0 : 1);
    }

    // Cancel closes without running any check, so no box appears even with empty fields.
    void cancelSkipsTheChecks() {
        CDlgNewFeed dialog(*config_, kDirectory, {0, -1});
        dialog.show();
        MessageCatcher catcher;
        QTest::mouseClick(Control<QPushButton>(&dialog, CDlgNewFeed::kCancelId), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(catcher.Texts.isEmpty());
    }

    void newFeedOffersTheClipboard_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("url");
        const QString longText = "http://example.com/" + QString(1181, 'a');
        QTest::newRow("address") << "http://x"
                                 << "http://x";
        QTest::newRow("words around it") << "Neu: http://x/feed heute"
                                         << "Neu: http://x/feed heute";
        QTest::newRow("capitals") << "HTTP://x"
                                  << "http://";
        QTest::newRow("https only") << "https://x/feed"
                                    << "http://";
        QTest::newRow("nothing") << ""
                                 << "http://";
        QTest::newRow("cut to 999") << longText << longText.left(999);
        QTest::newRow("address after 999") << QString(999, 'a') + "http://x"
                                           << "http://";
    }

    void newFeedOffersTheClipboard() {
        QFETCH(QString, clipboard);
        QFETCH(QString, url);
        QGuiApplication::clipboard()->setText(clipboard);
        CDlgNewFeed dialog(*config_, kDirectory, {0, -1});
        // The field is still empty before show, so the clipboard is read when the dialog is shown,
        // not when it is built.
        QVERIFY(Control<QLineEdit>(&dialog, CDlgNewFeed::kUrlId)->text().isEmpty());
        dialog.show();
        QCOMPARE(Control<QLineEdit>(&dialog, CDlgNewFeed::kUrlId)->text(), url);
        QCOMPARE(dialog.windowTitle(), QString("Neuen RSS Feed angeben"));
    }

    // In edit mode, the address set by the caller wins over the clipboard. Renaming a feed to its
    // own name in capitals is not a clash with itself.
    void editedFeedKeepsItsAddressAndMayChangeItsCase() {
        QGuiApplication::clipboard()->setText("http://elsewhere/");
        CDlgNewFeed dialog(*config_, kDirectory, {0, 0});
        dialog.SetEditMode(true);
        dialog.SetName("Technik");
        dialog.SetUrl("https://example.com/t");
        dialog.SetCaption("Feed bearbeiten");
        dialog.show();
        QCOMPARE(Control<QLineEdit>(&dialog, CDlgNewFeed::kUrlId)->text(),
                 QString("https://example.com/t"));
        QCOMPARE(dialog.windowTitle(), QString("Feed bearbeiten"));

        Control<QLineEdit>(&dialog, CDlgNewFeed::kNameId)->setText("TECHNIK");
        MessageCatcher catcher;
        QTest::mouseClick(Control<QPushButton>(&dialog, CDlgNewFeed::kOkId), Qt::LeftButton);
        QVERIFY(catcher.Texts.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Name(), std::string("TECHNIK"));
    }

    // editGroup -1 makes a new group; otherwise it is the index of the group being renamed. A
    // deleted group's name still counts as taken, and renaming group 1 (A) to News clashes with
    // group 0.
    void groupDialogChecksTheName_data() {
        QTest::addColumn<int>("editGroup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::newRow("empty") << -1 << "" << kNoGroupName;
        QTest::newRow("duplicate") << -1 << "news" << kDuplicateGroup;
        QTest::newRow("deleted group's name") << -1 << "OLD" << kDuplicateGroup;
        QTest::newRow("own name in capitals") << 0 << "NEWS"
                                              << "";
        QTest::newRow("another group's name") << 1 << "News" << kDuplicateGroup;
        // Q's feed sWelt would move onto NewsWelt.config.
        QTest::newRow("shared store file") << 4 << "New" << kSharedFile;
        QTest::newRow("new") << -1 << "Sport"
                             << "";
    }

    void groupDialogChecksTheName() {
        QFETCH(int, editGroup);
        QFETCH(QString, name);
        QFETCH(QString, message);
        CDlgNewGroup dialog(*config_, kDirectory, editGroup);
        dialog.show();
        Control<QLineEdit>(&dialog, CDlgNewGroup::kNameId)->setText(name);
        MessageCatcher catcher;
        QTest::mouseClick(Control<QPushButton>(&dialog, CDlgNewGroup::kOkId), Qt::LeftButton);
        QCOMPARE(catcher.Texts, message.isEmpty() ? QStringList() : QStringList{message});
        // The dialog closes only when the name is accepted. A refused name leaves it open.
        QCOMPARE(dialog.isVisible(), !message.isEmpty());
        QCOMPARE(QString::fromStdString(dialog.Name()), name);
    }

    void groupDialogTakesItsPresets() {
        CDlgNewGroup dialog(*config_, kDirectory, 0);
        dialog.SetName("News");
        dialog.SetCaption("Gruppe bearbeiten");
        // The caption set before show only takes effect at show. Until then, the default title
        // stands.
        QCOMPARE(dialog.windowTitle(), QString("Neue Gruppe"));
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString("Gruppe bearbeiten"));
        QCOMPARE(Control<QLineEdit>(&dialog, CDlgNewGroup::kNameId)->text(), QString("News"));
    }

    // Section 5 belongs to the feed dialog and section 6 to the group dialog. In each, entry 0
    // gives the window title and the other keys match control ids. Controls with no entry keep
    // their built-in German text.
    void dialogsTakeTheirCaptionsFromTheirSections() {
        const LanguageInUse language(LanguageWithSections({
            {5, "0=Add Feed\n1044=Display name:\n2=Cancel\n"},
            {6, "0=Add Group\n1003=Group name:\n1026=typed\n"},
        }));
        CDlgNewFeed feed(*config_, kDirectory, {0, -1});
        feed.show();
        QCOMPARE(feed.windowTitle(), QString("Add Feed"));
        QCOMPARE(Control<QLabel>(&feed, CDlgNewFeed::kNameLabelId)->text(),
                 QString("Display name:"));
        QCOMPARE(Control<QPushButton>(&feed, CDlgNewFeed::kCancelId)->text(), QString("Cancel"));
        // Without an entry the German caption stays.
        QCOMPARE(Control<QLabel>(&feed, CDlgNewFeed::kUrlLabelId)->text(),
                 QString("Bitte geben Sie den Pfad (URL) zu dem RSS Feed an:"));
        QCOMPARE(Control<QPushButton>(&feed, CDlgNewFeed::kOkId)->text(), QString("OK"));

        CDlgNewGroup group(*config_, kDirectory, -1);
        group.show();
        QCOMPARE(group.windowTitle(), QString("Add Group"));
        QCOMPARE(Control<QLabel>(&group, CDlgNewGroup::kNameLabelId)->text(),
                 QString("Group name:"));
        QCOMPARE(Control<QPushButton>(&group, CDlgNewGroup::kCancelId)->text(),
                 QString("Abbrechen"));
        // An edit field holds data, not a caption.
        QVERIFY(Control<QLineEdit>(&group, CDlgNewGroup::kNameId)->text().isEmpty());

        // The caller's caption wins over the translated title.
        CDlgNewGroup renamed(*config_, kDirectory, 0);
        renamed.SetCaption("Gruppe bearbeiten");
        renamed.show();
        QCOMPARE(renamed.windowTitle(), QString("Gruppe bearbeiten"));
    }

    // The path comes from KESTROVA_SOURCE_LANGUAGE_DIR, so the test reads the language file from
    // the source tree, not from an installed copy.
    void shippedEnglishFileTranslatesTheDialogs() {
        const LanguageInUse language(
            LoadLanguageFile(std::string(KESTROVA_SOURCE_LANGUAGE_DIR) + "en-en.lng"));
        CDlgNewFeed feed(*config_, kDirectory, {0, -1});
        feed.show();
        QCOMPARE(feed.windowTitle(), QString("Add New RSS Feed"));
        QCOMPARE(Control<QLabel>(&feed, CDlgNewFeed::kUrlLabelId)->text(),
                 QString("Enter the address (URL) of the RSS feed:"));
        CDlgNewGroup group(*config_, kDirectory, -1);
        group.show();
        QCOMPARE(group.windowTitle(), QString("New Group"));
        QCOMPARE(Control<QPushButton>(&group, CDlgNewGroup::kCancelId)->text(), QString("Cancel"));
    }

    // A single pass reaches nested widgets: the page's own id 0 sets its window title, and the
    // group box's id sets its title. Two labels share id 65535 and both get its text. Id 9 has no
    // entry, an unnumbered label is skipped, and the line edit keeps its text despite entry 8.
    void translationReachesEveryLevelAndSharedIdentifiers() {
        const LanguageInUse language(
            LanguageWithSections({{2, "0=Page\n65535=Shared\n7=Box\n8=Field\n"}}));
        QWidget page;
        page.setProperty(kControlIdProperty, 0);
        auto* box = new QGroupBox("box", &page);
        box->setProperty(kControlIdProperty, 7);
        auto* first = new QLabel("one", &page);
        auto* nested = new QLabel("two", box);
        auto* untranslated = new QLabel("three", box);
        auto* unnumbered = new QLabel("four", box);
        auto* field = new QLineEdit("data", box);
        first->setProperty(kControlIdProperty, 65535);
        nested->setProperty(kControlIdProperty, 65535);
        untranslated->setProperty(kControlIdProperty, 9);
        field->setProperty(kControlIdProperty, 8);

        TranslateWindow(&page, 2);

        QCOMPARE(page.windowTitle(), QString("Page"));
        QCOMPARE(box->title(), QString("Box"));
        QCOMPARE(first->text(), QString("Shared"));
        QCOMPARE(nested->text(), QString("Shared"));
        QCOMPARE(untranslated->text(), QString("three"));
        QCOMPARE(unnumbered->text(), QString("four"));
        QCOMPARE(field->text(), QString("data"));
    }

  private:
    // Rebuilt in init for each test, so changes a test makes, such as TimeOut or an added feed, do
    // not carry over.
    std::unique_ptr<CConfig> config_;
};

KESTROVA_GUI_TEST_MAIN(DialogsTest)

#include "dialogs_test.moc"
