#pragma once

#include <stdlib.h>

#include <QApplication>
#include <QTest>

#include "support/test_support.h"

// The main() of a GUI test program. Each run gets its own lock, settings, autostart folder
// and data, so nothing leaks between test programs running side by side or into the user's
// own settings.
#define KESTROVA_GUI_TEST_MAIN(TestClass)                                 \
    int main(int argc, char** argv) {                                     \
        static kestrova::test::TempDir home;                              \
        ::setenv("XDG_RUNTIME_DIR", home.Path().c_str(), 1);              \
        ::setenv("XDG_CONFIG_HOME", (home.Path() + "config").c_str(), 1); \
        QApplication app(argc, argv);                                     \
        app.setOrganizationName("Torvanel Software Solutions");           \
        app.setApplicationName("Kestrova");                               \
        TestClass test;                                                   \
        return QTest::qExec(&test, argc, argv);                           \
    }
