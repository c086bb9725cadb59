/*
 * Sends desktop notifications through the session bus's notification service and turns a click on
 * their default action into ShowWindowRequested. Show subscribes to ActionInvoked on its first
 * successful connect, sends Notify as a blocking call with a three-second timeout, and keeps the
 * returned id. It returns false when there is no bus or no valid answer.
 */
#include "gui/desktop/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

#include "gui/desktop/desktop_entry_name.h"

namespace kestrova {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kShowAction = QStringLiteral("default");
// A service that does not answer within this time is taken as missing: the popup stands in.
constexpr int kCallTimeOutMs = 3000;

}  // namespace

CDesktopNotifier::CDesktopNotifier(QObject* parent) : QObject(parent) {}

QString CDesktopNotifier::BodyFor(const QStringList& feedNames) {
    // The notification specification allows simple markup in the body, so names are escaped.
    return feedNames.join(QStringLiteral(", ")).toHtmlEscaped();
}

bool CDesktopNotifier::Show(const QString& summary, const QString& body,
                            const QString& showActionText) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    if (!listening_) {
        // If connecting fails, listening_ stays false and the next Show tries again.
        listening_ = bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                                 SLOT(OnActionInvoked(uint, QString)));
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntryName));
    hints.insert(QStringLiteral("category"), QStringLiteral("transfer.complete"));
    // Notify's arguments follow the specification: app name, replaces-id, icon, summary, body,
    // actions as key/label pairs, hints, and timeout. Passing the last id lets the server replace
    // that notification, and -1 leaves expiry to the server.
    call << QStringLiteral("Kestrova") << lastId_ << QStringLiteral("kestrova") << summary << body
         << QStringList{kShowAction, showActionText} << hints << int(-1);
    const QDBusReply<uint> reply = bus.call(call, QDBus::Block, kCallTimeOutMs);
    if (!reply.isValid()) {
        return false;
    }
    lastId_ = reply.value();
    return true;
}

void CDesktopNotifier::OnActionInvoked(uint id, const QString& actionKey) {
    // The service sends ActionInvoked to every listener. Only the default action of the latest
    // notification counts, and an id of 0 is ignored.
    if (id != 0 && id == lastId_ && actionKey == kShowAction) {
        emit ShowWindowRequested();
    }
}

}  // namespace kestrova
