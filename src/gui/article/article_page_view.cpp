/*
 * Builds an article's readable page by filling ArticlePageDetails from the current palette, the
 * locale's long date and the image setting, then passing it to BuildReadableArticlePage. The
 * setting lives under one QSettings key.
 */
#include "gui/article/article_page_view.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>
#include <QSettings>

#include "core/app/readable_article_page.h"
#include "gui/article/article_date_text.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

// Gives the colour as "#rrggbb", a form CSS accepts.
std::string CssOf(QPalette::ColorRole role) {
    return FromQString(QApplication::palette().color(role).name(QColor::HexRgb));
}

}  // namespace

QString ArticlePageHtml(const CRSSFeed& article, std::optional<std::time_t> date,
                        const std::string& feedName, bool withRemoteContent) {
    ArticlePageDetails details;
    details.FeedName = feedName;
    details.DateText = FromQString(LongDateText(date, article.Date, QLocale()));
    // The user's request for remote content wins over the setting for this page only.
    details.BlockRemoteImages = RemoteImagesBlocked() && !withRemoteContent;
    details.TextColor = CssOf(QPalette::Text);
    details.BackgroundColor = CssOf(QPalette::Base);
    details.LinkColor = CssOf(QPalette::Link);
    details.MutedColor = CssOf(QPalette::PlaceholderText);
    return ToQString(BuildReadableArticlePage(article, details));
}

bool RemoteImagesBlocked() {
    return QSettings().value("Browser/BlockRemoteImages", false).toBool();
}

void SetRemoteImagesBlocked(bool blocked) {
    QSettings().setValue("Browser/BlockRemoteImages", blocked);
}

}  // namespace kestrova
