/*
 * Serves generated HTML from memory to the browser engine: Add stores a page under the next number
 * and returns scheme:number, and requestStarted answers the engine's request for that address.
 */
#include "gui/ui/generated_pages.h"

#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace kestrova {

void CGeneratedPages::RegisterScheme() {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Generated pages may link to the web, but no web page may frame or fetch them.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

CGeneratedPages& CGeneratedPages::Instance() {
    static CGeneratedPages* const pages = [] {
        auto* handler = new CGeneratedPages;
        QWebEngineProfile::defaultProfile()->installUrlSchemeHandler(kScheme, handler);
        handler->setParent(QWebEngineProfile::defaultProfile());
        return handler;
    }();
    return *pages;
}

QUrl CGeneratedPages::Add(const QString& html) {
    // Numbers start at 1 and only grow, so an address never names another page.
    const quint64 number = next_++;
    pages_.insert(number, html.toUtf8());
    // QMap orders by key, so begin() is the oldest page: adding page 257 erases page 1.
    while (pages_.size() > kKeptPages) {
        pages_.erase(pages_.begin());
    }
    return QUrl(QString("%1:%2").arg(kScheme).arg(number));
}

bool CGeneratedPages::IsGenerated(const QUrl& url) {
    return url.scheme() == kScheme;
}

void CGeneratedPages::requestStarted(QWebEngineUrlRequestJob* job) {
    bool numbered = false;
    // A non-numeric path is refused.
    const quint64 number = job->requestUrl().path().toULongLong(&numbered);
    if (!numbered) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Parented to the job, so it is freed with it.
    auto* body = new QBuffer(job);
    // An evicted number gets an empty document, not an error.
    body->setData(pages_.value(number, "<html></html>"));
    job->reply("text/html;charset=utf-8", body);
}

}  // namespace kestrova
