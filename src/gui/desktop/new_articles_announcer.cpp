/*
 * Batches the article counts that feeds report during an update run and gathers the names of those
 * feeds. CountArticles adds to a pending total and starts a single-shot timer at the first
 * arrival. The timer's timeout, or an explicit Flush, then emits the total once through
 * BatchReady. Names gather apart from the counts until AnnounceOnDesktop hands them to the
 * notifier and clears them.
 */
#include "gui/desktop/new_articles_announcer.h"

#include "gui/desktop/desktop_notifier.h"

namespace kestrova {

CNewArticlesAnnouncer::CNewArticlesAnnouncer(QObject* parent)
    : QObject(parent), notifier_(new CDesktopNotifier(this)) {
    connect(notifier_, &CDesktopNotifier::ShowWindowRequested, this,
            &CNewArticlesAnnouncer::ShowWindowRequested);
    batch_.setSingleShot(true);
    batch_.setInterval(kBatchMs);
    connect(&batch_, &QTimer::timeout, this, &CNewArticlesAnnouncer::Flush);
}

void CNewArticlesAnnouncer::Forget() {
    feeds_.clear();
    CancelBatch();
    announced_ = 0;
}

void CNewArticlesAnnouncer::CountArticles(int count) {
    if (count <= 0) {
        return;
    }
    pending_ += count;
    // Counted from the first arrival, not the last: feeds that keep coming must not hold the
    // announcement back until the run ends.
    if (!batch_.isActive()) {
        batch_.start();
    }
}

void CNewArticlesAnnouncer::Flush() {
    batch_.stop();
    if (pending_ <= 0) {
        return;
    }
    // Cleared before the emit, so any counts a slot adds while handling BatchReady open the next
    // batch. Example: counts of 2 and then 5 within 3000 ms give one BatchReady(7).
    const int count = pending_;
    pending_ = 0;
    announced_ += count;
    emit BatchReady(count);
}

void CNewArticlesAnnouncer::CancelBatch() {
    batch_.stop();
    pending_ = 0;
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
