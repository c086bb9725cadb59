#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>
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

    // Keeps `html` and returns its address.
    QUrl Add(const QString& html);
    static bool IsGenerated(const QUrl& url);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

  private:
    CGeneratedPages() = default;

    // Only the latest pages are kept (a few kilobytes each); a history entry further back
    // shows an empty page.
    static constexpr int kKeptPages = 256;
    QMap<quint64, QByteArray> pages_;
    quint64 next_ = 1;
};

}  // namespace kestrova
