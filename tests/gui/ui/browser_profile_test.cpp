// The browser pane's profile: kept in the data directory from one run to the next, cleared on
// request, and kept off the disk where no data directory was given.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <cstring>

#include "core/app/browser_data.h"
#include "core/model/file_utils.h"
#include "gui/article/browser_profile.h"
#include "gui/article/browser_view.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

using namespace kestrova;

namespace {

test::TempDir home;  // the user's runtime, settings and application data directories

// One run of the program's browser in a process of its own: it visits `url`, which sets a
// lasting cookie, and ends once the engine has taken the cookie. 0 when it did.
int VisitInOwnRun(const std::string& dataDirectory, const QString& url) {
    UseBrowserDataDirectory(dataDirectory);
    bool stored = false;
    QObject::connect(BrowserProfile()->cookieStore(), &QWebEngineCookieStore::cookieAdded,
                     [&stored](const QNetworkCookie&) { stored = true; });
    {
        CViewRight2 view;
        view.Navigate(url);
        for (int waited = 0; waited < 200 && !stored; ++waited) {
            QTest::qWait(100);
        }
        QTest::qWait(500);  // let the engine hand the cookie to its store
    }
    return stored ? 0 : 1;
}

}  // namespace

class BrowserProfileTest : public QObject {
    Q_OBJECT

  private slots:
    void withoutADataDirectoryNothingIsKeptOnDisk() {
        QVERIFY(BrowserProfile()->isOffTheRecord());
        CViewRight2 view;
        QCOMPARE(view.page()->profile(), BrowserProfile());
    }

    void aLoginCookieOutlivesTheRunAndGoesWhenTheDataIsCleared() {
        test::TempDir data;
        test::HttpTestServer server;
        server.Handle("/login", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "session=abc123; Max-Age=86400; Path=/");
            response.set_content("<html><body>angemeldet</body></html>", "text/html");
        });
        server.Serve("/konto", 200, "<html><body>Konto</body></html>", "text/html");

        // The first run logs in and ends.
        const int firstRun = QProcess::execute(QCoreApplication::applicationFilePath(),
                                               {"--visit", QString::fromStdString(data.Path()),
                                                QString::fromStdString(server.Url("/login"))});
        QCOMPARE(firstRun, 0);
        QVERIFY(FileExists(BrowserStorageDirectory(data.Path())));

        // This run, on the same data directory, is still logged in.
        UseBrowserDataDirectory(data.Path());
        QVERIFY(!BrowserProfile()->isOffTheRecord());
        // Nothing of the data directory's browser lands in the user's application data.
        QVERIFY(!FileExists(home.File("share")));
        CViewRight2 view;
        QCOMPARE(view.page()->profile(), BrowserProfile());
        view.Navigate(QString::fromStdString(server.Url("/konto")));
        QTRY_COMPARE_WITH_TIMEOUT(server.RequestCount("/konto"), 1, 20000);
        QCOMPARE(server.LastRequestHeader("/konto", "Cookie"), std::string("session=abc123"));

        ClearBrowserData();
        QTest::qWait(500);
        // Another query, so that no cache could answer in the server's place.
        view.Navigate(QString::fromStdString(server.Url("/konto?wieder")));
        QTRY_COMPARE_WITH_TIMEOUT(server.RequestCount("/konto"), 2, 20000);
        QCOMPARE(server.LastRequestHeader("/konto", "Cookie"), std::string());
        // Site storage the engine holds open goes with the folder at the next start.
        QVERIFY(FileExists(data.File("browser.clear")));
    }
};

int main(int argc, char** argv) {
    ::setenv("XDG_RUNTIME_DIR", home.Path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", home.File("share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.Path() + "config").c_str(), 1);
    QApplication app(argc, argv);
    app.setOrganizationName("Torvanel Software Solutions");
    app.setApplicationName("Kestrova");
    if (argc == 4 && std::strcmp(argv[1], "--visit") == 0) {
        return VisitInOwnRun(argv[2], QString::fromLocal8Bit(argv[3]));
    }
    BrowserProfileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "browser_profile_test.moc"
