#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QVariant>

class QDBusPendingCallWatcher;

namespace kestrova {

// What the desktop's light/dark switch asks of programs.
enum class ColorSchemePreference { None, Dark, Light };

// Follows the desktop's light/dark preference through the settings portal
// (org.freedesktop.portal.Settings, key color-scheme of org.freedesktop.appearance), which
// GNOME, KDE and the other portal backends keep. Reads it once at start and then hears every
// change the user makes while the program runs. Without a portal nothing is ever reported.
class CColorSchemePortal : public QObject {
    Q_OBJECT

  public:
    explicit CColorSchemePortal(QObject* parent = nullptr);

    // The portal's value (0 none, 1 dark, 2 light), also when wrapped in variants as the
    // older Read method returns it. Anything else counts as no preference.
    static ColorSchemePreference PreferenceFrom(const QVariant& value);

  signals:
    // The first answer of the portal, and every change after it.
    void PreferenceChanged(kestrova::ColorSchemePreference preference);

  private slots:
    void OnSettingChanged(const QDBusMessage& message);

  private:
    void Read(const QString& method);
    void OnReadFinished(QDBusPendingCallWatcher* call, const QString& method);

    // A change signalled before the first read answered is newer than that answer.
    bool changed_ = false;
};

}  // namespace kestrova
