#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

namespace kestrova {

// Serves the pages the program generates (articles, the welcome page, the update check) to
// the browser engine under addresses of their own. A generated page then lives in the
// browser's history like any document: going back to it shows the page that was shown there,
// and showing the next one can replace it instead of piling up entries.
class CGeneratedPages : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

  public:
    static constexpr const char* kScheme = "kestrova-page";

    // Registers the address scheme with the engine; must run before the application object
    // exists.
    static void RegisterScheme();
    // The one instance, installed on the engine's default profile.
    static CGeneratedPages& Instance();

    // Keeps `html` and returns its address. A page may load from the network only while the
    // user allows it (the setting), or when it was added with `remoteAllowed` (the user asked
    // for the remote content of this one page).
    QUrl Add(const QString& html, bool remoteAllowed = false);
    static bool IsGenerated(const QUrl& url);
    bool RemoteAllowed(const QUrl& page) const;

    void requestStarted(QWebEngineUrlRequestJob* job) override;

  private:
    CGeneratedPages() = default;

    // Only the latest pages are kept (a few kilobytes each); a history entry further back
    // shows an empty page.
    static constexpr int kKeptPages = 256;
    QMap<quint64, QByteArray> pages_;
    QSet<quint64> remoteAllowed_;
    quint64 next_ = 1;
};

// Watches every request of a profile: while remote content is blocked, nothing a generated
// page holds (pictures, frames and what they load, style sheets, fonts, media, prefetches)
// reaches the network, whatever the markup. The pane's own navigation, which the user starts
// by following a link, is no request of the page and goes through.
class CGeneratedPagesGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

  public:
    // The one instance, for every profile of a browser pane.
    static CGeneratedPagesGuard& Instance();

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

  private:
    CGeneratedPagesGuard() = default;
};

}  // namespace kestrova
