#pragma once

#include <QWebEngineView>
#include <functional>

namespace kestrova {

// The browser of the article pane. It shows the pages the program generates (articles, the
// welcome page, the update check) and the web pages the user goes to from them.
//
// Generated pages carry text from feeds, so they are shown without scripts and without
// access to local files, never move on by themselves (only the user's click, typing or
// history does that) and never open an address of this computer; pages from the web run as
// in any browser.
class CViewRight2 : public QWebEngineView {
    Q_OBJECT

  public:
    // Makes a generated page, with the remote content the setting would block or without.
    using PageBuilder = std::function<QString(bool withRemoteContent)>;

    explicit CViewRight2(QWidget* parent = nullptr);
    ~CViewRight2() override;

    // Shows a generated page in place of the current document: it takes over the current
    // history entry rather than adding one. `link` is the address the page stands for (an
    // article's link), handed to the desktop's browser when the user asks for that.
    void ShowHtml(const QString& html, const QUrl& link = QUrl());
    // Shows a page that is made anew when the theme's colours change, and once more with its
    // remote content when the user asks for that (LoadRemoteContent). `remoteBlocked`: the page
    // holds remote content that the setting keeps from loading.
    void ShowPage(PageBuilder build, const QUrl& link, bool remoteBlocked);
    // Shows the generated page on show again, remote content included.
    void LoadRemoteContent();
    // Makes the generated page on show anew, as it was asked for (with or without its remote
    // content): after a switch of the language its words are those of the new one. False when
    // no generated page is on show.
    bool RebuildPage();
    // Follows an article's link in the pane: web addresses only. Others (file:, chrome:, ...)
    // are refused with a word in the status bar; false then.
    bool OpenFeedLink(const QString& link);
    // What the browser shows now, as an address for another browser: a web page's own address,
    // a generated page's link (empty when it has none).
    QUrl AddressOnShow() const;
    // Goes to an address as a browser's address bar would ("www.example.org" included).
    void Navigate(const QString& address);
    void GoHome();
    void GoSearch();
    // Asks for a printer with the print dialog and prints the page: to a PDF file as text
    // (the engine's own PDF output), to a printer at the printer's own resolution.
    void PrintPage();

    // The home and search pages are settings; these are used when none is set.
    static QString DefaultHomePage();
    static QString DefaultSearchPage();

  signals:
    void StatusText(const QString& text);
    // Whether the page on show holds remote content that is kept from loading.
    void RemoteContentBlocked(bool blocked);

  protected:
    // Links that ask for a new window open here, in the program's own browser.
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;
    // A new palette (another colour scheme) shows the generated page in its colours.
    void changeEvent(QEvent* event) override;

  private:
    void ShowBuiltPage(bool withRemoteContent);
    void ShowGenerated(const QString& html, const QUrl& link, bool remoteAllowed);
    void RefuseAddress(const QUrl& url);

    PageBuilder builder_;
    bool builtWithRemote_ = false;
    bool rebuildPending_ = false;
    bool printing_ = false;
    // A navigation asked for by Navigate has not finished loading yet.
    bool navigating_ = false;
    QUrl generatedLink_;
};

// Prepares the browser engine before the application object exists: shared OpenGL contexts,
// and, for the root user only, the engine without its sandbox (it refuses to start as root
// otherwise). Says so on stderr when it switches the sandbox off.
void PrepareBrowserEngine();

}  // namespace kestrova
