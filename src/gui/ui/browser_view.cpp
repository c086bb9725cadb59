#include "gui/ui/browser_view.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/update/maker_site.h"
#include "gui/ui/browser_profile.h"
#include "gui/ui/generated_pages.h"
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
    connect(this, &QWebEngineView::loadFinished, this, [this] { navigating_ = false; });
}

CViewRight2::~CViewRight2() = default;

void CViewRight2::ShowHtml(const QString& html, const QUrl& link) {
    static_cast<BrowserPage*>(page())->AllowScripts(false);
    generatedLink_ = link;
    CGeneratedPages& pages = CGeneratedPages::Instance();
    // The pane's profile is the user's own (kept under the data directory), not the engine's
    // default one: it needs the handler of generated pages as well.
    QWebEngineProfile* profile = page()->profile();
    if (profile->urlSchemeHandler(CGeneratedPages::kScheme) == nullptr) {
        profile->installUrlSchemeHandler(CGeneratedPages::kScheme, &pages);
    }
    const QUrl address = pages.Add(html);
    if (history()->count() == 0 || navigating_) {
        // Nothing to replace yet, or a navigation on its way that would overtake a replacement
        // asked of the old document: a navigation of our own takes its place.
        load(address);
        return;
    }
    // The replacing navigation is asked of the shown document from the program's own script
    // world, which runs even where the page's scripts are off.
    page()->runJavaScript(
        QString("location.replace(\"%1\")").arg(address.toString(QUrl::FullyEncoded)),
        QWebEngineScript::ApplicationWorld);
}

QUrl CViewRight2::AddressOnShow() const {
    return CGeneratedPages::IsGenerated(url()) ? generatedLink_ : url();
}

void CViewRight2::Navigate(const QString& address) {
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid()) {
        return;  // like a browser that cannot make an address of the text: the page stays
    }
    static_cast<BrowserPage*>(page())->AllowScripts(ScriptsAllowedFor(url));
    navigating_ = true;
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
    // At the printer's own resolution: the engine hands a printer one picture per sheet, and
    // at the "high" resolution of a PDF printer these take hundreds of megabytes each.
    auto printer = std::make_unique<QPrinter>(QPrinter::PrinterResolution);
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    printing_ = true;
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        // A file gets the engine's own PDF, with the text as text.
        connect(
            this, &QWebEngineView::pdfPrintingFinished, this,
            [this](const QString&, bool) { printing_ = false; }, Qt::SingleShotConnection);
        printToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges());
        return;
    }
    // The printer must live until the engine has finished with it.
    QPrinter* const sheets = printer.release();
    connect(
        this, &QWebEngineView::printFinished, this,
        [this, sheets](bool) {
            printing_ = false;
            delete sheets;
        },
        Qt::SingleShotConnection);
    print(sheets);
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
    CGeneratedPages::RegisterScheme();
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX")) {
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        std::fputs("kestrova: running as root, so the browser engine runs without its sandbox\n",
                   stderr);
    }
}

}  // namespace kestrova
