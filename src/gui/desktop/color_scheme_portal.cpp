/*
 * Reads the desktop's colour-scheme setting from the settings portal over the session bus and
 * reports it as a ColorSchemePreference. The constructor subscribes to SettingChanged and then
 * asks once with ReadOne; if the portal lacks that method, the answer handler asks again with
 * Read. An answer is emitted only while no change signal has arrived, because a signal carries the
 * newer value. Without a session bus nothing is subscribed or asked.
 */
#include "gui/desktop/color_scheme_portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace kestrova {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
const QString kReadOne = QStringLiteral("ReadOne");
const QString kRead = QStringLiteral("Read");

}  // namespace

CColorSchemePortal::CColorSchemePortal(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // Subscribing before the read means a change made while the read is on its way is still heard.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(OnSettingChanged(QDBusMessage)));
    Read(kReadOne);
}

ColorSchemePreference CColorSchemePortal::PreferenceFrom(const QVariant& value) {
    QVariant inner = value;
    // Read answers a variant holding the variant of the setting; the signal and ReadOne
    // give the setting's variant itself.
    for (int depth = 0; depth < 4 && inner.canConvert<QDBusVariant>(); ++depth) {
        inner = qvariant_cast<QDBusVariant>(inner).variant();
    }
    // A structure or array left undecoded is no number, so it counts as no preference.
    if (inner.userType() == qMetaTypeId<QDBusArgument>()) {
        return ColorSchemePreference::None;
    }
    bool isNumber = false;
    const uint scheme = inner.toUInt(&isNumber);
    if (!isNumber) {
        return ColorSchemePreference::None;
    }
    switch (scheme) {
        case 1:
            return ColorSchemePreference::Dark;
        case 2:
            return ColorSchemePreference::Light;
        default:
            return ColorSchemePreference::None;
    }
}

void CColorSchemePortal::Read(const QString& method) {
    // Asked without waiting: the portal may first have to be started by the bus, and the
    // window must not wait for that.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call << kNamespace << kKey;
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this,
        [this, method](QDBusPendingCallWatcher* finished) { OnReadFinished(finished, method); });
}

void CColorSchemePortal::OnReadFinished(QDBusPendingCallWatcher* call, const QString& method) {
    // The watcher is the sender of the signal being handled, so it is deleted later rather than at
    // once.
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError()) {
        // Portals before version 2 only have the older Read.
        if (method == kReadOne && reply.error().type() == QDBusError::UnknownMethod) {
            Read(kRead);
        }
        return;
    }
    if (!changed_) {
        emit PreferenceChanged(PreferenceFrom(QVariant::fromValue(reply.value())));
    }
}

void CColorSchemePortal::OnSettingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    // The signal carries namespace, key and value; a change to any other setting is ignored.
    if (arguments.size() != 3 || arguments[0].toString() != kNamespace ||
        arguments[1].toString() != kKey) {
        return;
    }
    changed_ = true;
    emit PreferenceChanged(PreferenceFrom(arguments[2]));
}

}  // namespace kestrova
