#include "gui/desktop/new_articles_announcer.h"

#include "gui/desktop/desktop_notifier.h"

namespace kestrova {

CNewArticlesAnnouncer::CNewArticlesAnnouncer(QObject* parent)
    : QObject(parent), notifier_(new CDesktopNotifier(this)) {
    connect(notifier_, &CDesktopNotifier::ShowWindowRequested, this,
            &CNewArticlesAnnouncer::ShowWindowRequested);
}

void CNewArticlesAnnouncer::NoteFeed(const QString& feedName) {
    if (!feedName.isEmpty() && !feeds_.contains(feedName)) {
        feeds_ << feedName;
    }
}

bool CNewArticlesAnnouncer::AnnounceOnDesktop(const QString& summary,
                                              const QString& showActionText) {
    const bool shown = notifier_->Show(summary, CDesktopNotifier::BodyFor(feeds_), showActionText);
    feeds_.clear();
    return shown;
}

}  // namespace kestrova
