#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace kestrova {

class CDesktopNotifier;

// Collects the names of the feeds that got new articles during an update run, and announces
// them through the desktop's notification service when the user prefers that to the popup.
class CNewArticlesAnnouncer : public QObject {
    Q_OBJECT

  public:
    explicit CNewArticlesAnnouncer(QObject* parent = nullptr);

    void NoteFeed(const QString& feedName);
    const QStringList& NotedFeeds() const { return feeds_; }
    // The summary as the notification's title and the noted feed names as its text. False
    // when no notification service took it. Forgets the noted feeds either way.
    bool AnnounceOnDesktop(const QString& summary, const QString& showActionText);
    void Forget() { feeds_.clear(); }

    CDesktopNotifier* Notifier() const { return notifier_; }

  signals:
    void ShowWindowRequested();

  private:
    CDesktopNotifier* notifier_;
    QStringList feeds_;
};

}  // namespace kestrova
