/*
 * Serves program-made HTML to the browser engine under numbered addresses of its own scheme, and
 * filters what such pages request. Add stores the page's UTF-8 bytes under the next number and
 * returns "kestrova-page:<number>". When the engine loads that address, requestStarted reads the
 * number back from the path and replies with the stored bytes. The guard, set as a profile's
 * interceptor, blocks a generated page's subresource requests while RemoteImagesBlocked reports
 * true, unless that page was added with remote content allowed. RegisterScheme must run before the
 * engine starts.
 */
#include "gui/article/generated_pages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "gui/article/article_page_view.h"

namespace kestrova {

void CGeneratedPages::RegisterScheme() {
    QWebEngineUrlScheme scheme(kScheme);
    // With path syntax everything after the colon is the path, so "kestrova-page:7" has path "7",
    // the form Add writes and the readers parse.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Generated pages may link to the web, but no web page may frame or fetch them.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

CGeneratedPages& CGeneratedPages::Instance() {
    static CGeneratedPages* const pages = [] {
        auto* handler = new CGeneratedPages;
        QWebEngineProfile::defaultProfile()->installUrlSchemeHandler(kScheme, handler);
        // Parented to the default profile, so it is deleted with that profile.
        handler->setParent(QWebEngineProfile::defaultProfile());
        return handler;
    }();
    return *pages;
}

QUrl CGeneratedPages::Add(const QString& html, bool remoteAllowed) {
    // Numbers only grow, so an evicted page's address is never reused for another page.
    const quint64 number = next_++;
    pages_.insert(number, html.toUtf8());
    if (remoteAllowed) {
        remoteAllowed_.insert(number);
    }
    // QMap is ordered by key, so the first key is the oldest page. After the 257th Add, page 1
    // goes, together with its remote-content mark.
    while (pages_.size() > kKeptPages) {
        remoteAllowed_.remove(pages_.firstKey());
        pages_.erase(pages_.begin());
    }
    return QUrl(QString("%1:%2").arg(kScheme).arg(number));
}

bool CGeneratedPages::RemoteAllowed(const QUrl& page) const {
    bool numbered = false;
    const quint64 number = page.path().toULongLong(&numbered);
    return numbered && remoteAllowed_.contains(number);
}

bool CGeneratedPages::IsGenerated(const QUrl& url) {
    return url.scheme() == kScheme;
}

void CGeneratedPages::requestStarted(QWebEngineUrlRequestJob* job) {
    bool numbered = false;
    const quint64 number = job->requestUrl().path().toULongLong(&numbered);
    if (!numbered) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* body = new QBuffer(job);
    // An evicted number gets an empty document rather than an error.
    body->setData(pages_.value(number, "<html></html>"));
    job->reply("text/html;charset=utf-8", body);
}

CGeneratedPagesGuard& CGeneratedPagesGuard::Instance() {
    static CGeneratedPagesGuard* const guard = [] {
        auto* made = new CGeneratedPagesGuard;
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return *guard;
}

void CGeneratedPagesGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl page = info.firstPartyUrl();
    if (!CGeneratedPages::IsGenerated(page) ||
        info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
        return;
    }
    const QString scheme = info.requestUrl().scheme();
    // Other generated pages and data: addresses never reach the network.
    if (scheme == CGeneratedPages::kScheme || scheme == "data") {
        return;
    }
    if (RemoteImagesBlocked() && !CGeneratedPages::Instance().RemoteAllowed(page)) {
        info.block(true);
    }
}

}  // namespace kestrova
