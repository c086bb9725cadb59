#include "gui/article/browser_view.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/model/feed_html_sanitizer.h"
#include "core/update/maker_site.h"
#include "gui/article/browser_profile.h"
#include "gui/article/generated_pages.h"
#include "gui/widgets/offscreen_windows.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

bool IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == "http" || scheme == "https";
}

// Scripts run only on pages that come from the web. Generated pages carry feed text, and
// "about:" pages hold nothing of the user's; everything else (file: included) is not a place
// where a feed's text may run code.
bool ScriptsAllowedFor(const QUrl& url) {
    return IsWebAddress(url);
}

class BrowserPage : public QWebEnginePage {
  public:
    explicit BrowserPage(QObject* parent) : QWebEnginePage(BrowserProfile(), parent) {
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        AllowScripts(false);
        connect(this, &QWebEnginePage::loadFinished, this, [this] { userStarted_ = false; });
    }

    void AllowScripts(bool allowed) {
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, allowed);
    }

    // Told of every address a generated page may not go to.
    std::function<void(const QUrl&)> Refused;

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (isMainFrame && CGeneratedPages::IsGenerated(this->url()) &&
            !CGeneratedPages::IsGenerated(url)) {
            if (type == NavigationTypeLinkClicked && !IsWebAddress(url)) {
                // Mail goes to the desktop's mail program; nothing of this computer is opened.
                if (url.scheme().compare("mailto", Qt::CaseInsensitive) == 0) {
                    QDesktopServices::openUrl(url);
                } else if (Refused) {
                    Refused(url);
                }
                return false;
            }
            // A generated page moves on only when the user makes it: a click, an address, the
            // history. A refresh or redirect of its own (meta refresh) is refused; the server's
            // redirect of an address the user went to is not.
            const bool byUser = type == NavigationTypeLinkClicked || type == NavigationTypeTyped ||
                                type == NavigationTypeBackForward || type == NavigationTypeReload;
            if (!byUser && !(type == NavigationTypeRedirect && userStarted_)) {
                return false;
            }
            userStarted_ = userStarted_ || byUser;
        }
        if (isMainFrame) {
            AllowScripts(ScriptsAllowedFor(url));
        }
        return true;
    }

  private:
    // A navigation the user started from a generated page has not finished yet.
    bool userStarted_ = false;
};

}  // namespace

CViewRight2::CViewRight2(QWidget* parent) : QWebEngineView(parent) {
    setObjectName("Browser");
    auto* page = new BrowserPage(this);
    page->Refused = [this](const QUrl& url) { RefuseAddress(url); };
    setPage(page);
    connect(this, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
        if (!CGeneratedPages::IsGenerated(url)) {
            builder_ = nullptr;
            emit RemoteContentBlocked(false);
        }
    });
    connect(this, &QWebEngineView::loadFinished, this, [this] {
        navigating_ = false;
        HideOffscreenWindowsFromAssistiveTechnology();
    });
}

CViewRight2::~CViewRight2() = default;

void CViewRight2::ShowHtml(const QString& html, const QUrl& link) {
    builder_ = nullptr;
    builtWithRemote_ = false;
    emit RemoteContentBlocked(false);
    ShowGenerated(html, link, false);
}

void CViewRight2::ShowPage(PageBuilder build, const QUrl& link, bool remoteBlocked) {
    builder_ = std::move(build);
    generatedLink_ = link;
    ShowBuiltPage(false);
    emit RemoteContentBlocked(remoteBlocked);
}

void CViewRight2::LoadRemoteContent() {
    if (builder_ && CGeneratedPages::IsGenerated(url())) {
        ShowBuiltPage(true);
        emit RemoteContentBlocked(false);
    }
}

bool CViewRight2::RebuildPage() {
    if (!builder_ || !CGeneratedPages::IsGenerated(url())) {
        return false;
    }
    ShowBuiltPage(builtWithRemote_);
    return true;
}

void CViewRight2::ShowBuiltPage(bool withRemoteContent) {
    builtWithRemote_ = withRemoteContent;
    ShowGenerated(builder_(withRemoteContent), generatedLink_, withRemoteContent);
}

void CViewRight2::changeEvent(QEvent* event) {
    QWebEngineView::changeEvent(event);
    const bool newColours =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    if (!newColours || !builder_ || rebuildPending_) {
        return;
    }
    // One page for all the change events of one new palette.
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] {
        rebuildPending_ = false;
        if (builder_ && CGeneratedPages::IsGenerated(url())) {
            ShowBuiltPage(builtWithRemote_);
        }
    });
}

bool CViewRight2::OpenFeedLink(const QString& link) {
    const QUrl url = QUrl::fromUserInput(link);
    if (SafeLinkAddress(FromQString(link)).empty() || !IsWebAddress(url)) {
        RefuseAddress(url);
        return false;
    }
    Navigate(link);
    return true;
}

void CViewRight2::RefuseAddress(const QUrl& url) {
    emit StatusText(Text(18101,
                         "Adressen auf diesem Rechner werden aus einem Artikel nicht "
                         "geöffnet: %1")
                        .arg(url.toDisplayString()));
}

void CViewRight2::ShowGenerated(const QString& html, const QUrl& link, bool remoteAllowed) {
    static_cast<BrowserPage*>(page())->AllowScripts(false);
    generatedLink_ = link;
    CGeneratedPages& pages = CGeneratedPages::Instance();
    // The pane's profile is the user's own (kept under the data directory), not the engine's
    // default one: it needs the handler of generated pages, and their guard, as well.
    QWebEngineProfile* profile = page()->profile();
    if (profile->urlSchemeHandler(CGeneratedPages::kScheme) == nullptr) {
        profile->installUrlSchemeHandler(CGeneratedPages::kScheme, &pages);
    }
    profile->setUrlRequestInterceptor(&CGeneratedPagesGuard::Instance());
    const QUrl address = pages.Add(html, remoteAllowed);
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
