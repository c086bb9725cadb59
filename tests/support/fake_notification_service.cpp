// A stand-in for the desktop's notification service on the session bus, for tests:
//   fake_notification_service LOG_FILE [--invoke-default]
// Every Notify call is appended to LOG_FILE as one line: app name, replaced id, icon, summary,
// body and the actions joined by "|", separated by tabs. With --invoke-default the service
// answers each notification as a user who clicks it would: with ActionInvoked(id, "default").
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <cstdio>

namespace {

class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    FakeNotifications(QString logPath, bool invokeDefault)
        : logPath_(std::move(logPath)), invokeDefault_(invokeDefault) {}

  public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& /*hints*/, int /*expireTimeout*/) {
        const uint id = replacesId != 0 ? replacesId : ++lastId_;
        QFile log(logPath_);
        if (log.open(QIODevice::Append | QIODevice::Text)) {
            const QStringList fields{
                appName, QString::number(replacesId), appIcon, summary, body, actions.join('|')};
            log.write((fields.join('\t') + '\n').toUtf8());
        }
        if (invokeDefault_) {
            QTimer::singleShot(200, this, [id] {
                QDBusMessage signal =
                    QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                               "org.freedesktop.Notifications", "ActionInvoked");
                signal << id << QString("default");
                QDBusConnection::sessionBus().send(signal);
            });
        }
        return id;
    }

    QStringList GetCapabilities() { return {"actions", "body", "body-markup"}; }

    void CloseNotification(uint /*id*/) {}

  private:
    QString logPath_;
    bool invokeDefault_;
    uint lastId_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LOG_FILE [--invoke-default]\n", argv[0]);
        return 64;
    }
    FakeNotifications service(QString::fromLocal8Bit(argv[1]),
                              argc > 2 && QString(argv[2]) == "--invoke-default");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object first, the name last: once the name is on the bus, calls are answered.
    if (!bus.registerObject("/org/freedesktop/Notifications", &service,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService("org.freedesktop.Notifications")) {
        std::fprintf(stderr, "%s: cannot take the notification service's name\n", argv[0]);
        return 1;
    }
    return app.exec();
}

#include "fake_notification_service.moc"
