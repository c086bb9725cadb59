// The settings portal's color-scheme as the program reads it: the bare value of ReadOne and of
// SettingChanged, and the value wrapped once more that the older Read returns.
#include <QDBusVariant>
#include <QTest>

#include "gui/desktop/color_scheme_portal.h"
#include "support/gui_test_main.h"

using kestrova::CColorSchemePortal;
using kestrova::ColorSchemePreference;

// Registers the enum with Qt's meta-type system so it can serve as a QTest data column and come
// back out through QFETCH.
Q_DECLARE_METATYPE(kestrova::ColorSchemePreference)

class ColorSchemePortalTest : public QObject {
    Q_OBJECT

  private slots:
    void readsThePreference_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<ColorSchemePreference>("expected");
        // Wraps a value the way a D-Bus variant reply arrives: a QDBusVariant inside a QVariant.
        // Applied twice, it gives the doubly wrapped value.
        const auto wrapped = [](const QVariant& value) {
            return QVariant::fromValue(QDBusVariant(value));
        };
        QTest::newRow("no preference") << QVariant(0u) << ColorSchemePreference::None;
        QTest::newRow("dark") << QVariant(1u) << ColorSchemePreference::Dark;
        QTest::newRow("light") << QVariant(2u) << ColorSchemePreference::Light;
        // Any number past 2 has no meaning here and falls back to None, not to Dark or Light.
        QTest::newRow("a value of a later version") << QVariant(3u) << ColorSchemePreference::None;
        QTest::newRow("dark as ReadOne answers") << wrapped(1u) << ColorSchemePreference::Dark;
        QTest::newRow("light as Read answers")
            << wrapped(wrapped(2u)) << ColorSchemePreference::Light;
        // Only a number is read. A wrapped string, even one spelling a scheme, yields None.
        QTest::newRow("a text") << wrapped(QStringLiteral("dark")) << ColorSchemePreference::None;
        QTest::newRow("nothing") << QVariant() << ColorSchemePreference::None;
    }

    void readsThePreference() {
        QFETCH(QVariant, value);
        QFETCH(ColorSchemePreference, expected);
        // PreferenceFrom is static. The same call unwraps every shape above, so one rule serves
        // ReadOne, Read and SettingChanged alike.
        QCOMPARE(CColorSchemePortal::PreferenceFrom(value), expected);
    }
};

KESTROVA_GUI_TEST_MAIN(ColorSchemePortalTest)

#include "color_scheme_portal_test.moc"
