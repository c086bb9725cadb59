#include "gui/app/assistive_technology.h"

#include <QAccessible>
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <cstdlib>

namespace kestrova {
namespace {

constexpr char kRendererSwitch[] = "--force-renderer-accessibility";

// One property of the desktop's accessibility status. The bus's launcher may have to start
// first; a desktop without it answers "no" after the short wait.
bool BusStatus(const char* property) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                       "org.freedesktop.DBus.Properties", "Get");
    call << QString("org.a11y.Status") << QString(property);
    const QDBusReply<QDBusVariant> reply = bus.call(call, QDBus::Block, 1500);
    return reply.isValid() && reply.value().variant().toBool();
}

}  // namespace

bool AssistiveTechnologyActive() {
    if (QAccessible::isActive()) {
        return true;
    }
    // Qt's switch for "always on" is honoured by its bridge; the engine should follow it too.
    if (qEnvironmentVariableIntValue("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") != 0) {
        return true;
    }
    return BusStatus("ScreenReaderEnabled") || BusStatus("IsEnabled");
}

void EnableRendererAccessibility() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.split(' ').contains(kRendererSwitch)) {
        return;
    }
    if (!flags.isEmpty()) {
        flags += ' ';
    }
    flags += kRendererSwitch;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

}  // namespace kestrova
