#include "gui/ui/browser_view.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <cstdio>
#include <cstdlib>

#include "core/update/maker_site.h"
#include "gui/ui/browser_profile.h"
#include "gui/ui/qt_text.h"

namespace kestrova {
namespace {

// Scripts run only on pages that come from the web. Generated pages are loaded as data:
// addresses and "about:" pages hold nothing of the user's; everything else (file: included)
// is not a place where a feed's text may run code.
bool ScriptsAllowedFor(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == "http" || scheme == "https";
}

class BrowserPage : public QWebEnginePage {
  public:
    explicit BrowserPage(QObject* parent) : QWebEnginePage(BrowserProfile(), parent) {
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        AllowScripts(false);
    }

    void AllowScripts(bool allowed) {
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, allowed);
    }

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame) {
            AllowScripts(ScriptsAllowedFor(url));
        }
        return true;
    }
};

}  // namespace

CViewRight2::CViewRight2(QWidget* parent) : QWebEngineView(parent) {
    setObjectName("Browser");
    setPage(new BrowserPage(this));
}

CViewRight2::~CViewRight2() = default;

void CViewRight2::ShowHtml(const QString& html) {
    static_cast<BrowserPage*>(page())->AllowScripts(false);
    setHtml(html);
}

void CViewRight2::Navigate(const QString& address) {
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid()) {
        return;  // like a browser that cannot make an address of the text: the page stays
    }
    static_cast<BrowserPage*>(page())->AllowScripts(ScriptsAllowedFor(url));
    load(url);
}

QString CViewRight2::DefaultHomePage() {
    return ToQString(DefaultMakerSite().BaseUrl() + "/");
}

QString CViewRight2::DefaultSearchPage() {
    return "https://duckduckgo.com/";
}

void CViewRight2::GoHome() {
    Navigate(QSettings().value("Browser/HomePage", DefaultHomePage()).toString());
}

void CViewRight2::GoSearch() {
    Navigate(QSettings().value("Browser/SearchPage", DefaultSearchPage()).toString());
}

void CViewRight2::PrintPage() {
    if (printing_) {
        return;  // the engine prints one page at a time
    }
    auto* printer = new QPrinter(QPrinter::HighResolution);
    QPrintDialog dialog(printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        delete printer;
        return;
    }
    printing_ = true;
    // The printer must live until the engine has finished with it.
    connect(
        this, &QWebEngineView::printFinished, this,
        [this, printer](bool) {
            printing_ = false;
            delete printer;
        },
        Qt::SingleShotConnection);
    print(printer);
}

QWebEngineView* CViewRight2::createWindow(QWebEnginePage::WebWindowType) {
    return this;
}

// Runs before main(): the engine's settings must be in place before the application object is
// made, in the program and in every GUI test alike.
const bool browserEnginePrepared = [] {
    PrepareBrowserEngine();
    return true;
}();

void PrepareBrowserEngine() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX")) {
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        std::fputs("kestrova: running as root, so the browser engine runs without its sandbox\n",
                   stderr);
    }
}

}  // namespace kestrova
