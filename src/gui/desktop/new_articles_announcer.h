#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace kestrova {

class CDesktopNotifier;

// Collects the names of the feeds that got new articles during an update run, and announces
// them through the desktop's notification service when the user prefers that to the popup.
// Counts the new articles as feeds deliver them: a few seconds after the first of a batch it
// asks for one announcement of all that came meanwhile, so the user hears of news while a slow
// feed still holds up the end of the run, without a popup for every feed.
class CNewArticlesAnnouncer : public QObject {
    Q_OBJECT

  public:
    explicit CNewArticlesAnnouncer(QObject* parent = nullptr);

    void NoteFeed(const QString& feedName);
    const QStringList& NotedFeeds() const { return feeds_; }
    // The summary as the notification's title and the noted feed names as its text. False
    // when no notification service took it. Forgets the noted feeds either way.
    bool AnnounceOnDesktop(const QString& summary, const QString& showActionText);
    // Forgets the noted feeds and the counts of the run.
    void Forget();

    // How long a batch collects before BatchReady.
    static constexpr int kBatchMs = 3000;
    // A feed delivered this many new articles.
    void CountArticles(int count);
    // Emits BatchReady now for what the batch holds, if anything.
    void Flush();
    // Drops the batch without announcing it.
    void CancelBatch();
    // New articles of this run already handed out through BatchReady.
    int Announced() const { return announced_; }

    CDesktopNotifier* Notifier() const { return notifier_; }

  signals:
    void ShowWindowRequested();
    // Announce `count` new articles now.
    void BatchReady(int count);

  private:
    CDesktopNotifier* notifier_;
    QStringList feeds_;
    QTimer batch_;
    int pending_ = 0;
    int announced_ = 0;
};

}  // namespace kestrova
