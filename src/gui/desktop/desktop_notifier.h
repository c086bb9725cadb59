#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace kestrova {

// Announces new articles through the desktop's notification service
// (org.freedesktop.Notifications on the session bus), which places and stacks them as the
// desktop does its own. A notification carries a "show" action; choosing it (or the
// notification itself) asks for the main window.
class CDesktopNotifier : public QObject {
    Q_OBJECT

  public:
    explicit CDesktopNotifier(QObject* parent = nullptr);

    // Replaces the previous notification of the program. False when there is no session bus
    // or no notification service answered; the caller then shows its own popup.
    bool Show(const QString& summary, const QString& body, const QString& showActionText);

    // The service's id of the notification on screen; 0 before the first.
    uint LastId() const { return lastId_; }

    // "summary" and the names of the feeds with new articles as the notification's body.
    static QString BodyFor(const QStringList& feedNames);

  signals:
    void ShowWindowRequested();

  private slots:
    void OnActionInvoked(uint id, const QString& actionKey);

  private:
    uint lastId_ = 0;
    bool listening_ = false;
};

}  // namespace kestrova
