#pragma once

#include <QTest>
#include <QWebEnginePage>

#include "gui/article/browser_view.h"

namespace kestrova::test {

// Text of the page the browser shows now; empty while it is still loading. The engine answers
// asynchronously, so this waits up to two seconds for its answer.
inline QString PageText(CViewRight2* browser) {
    QString text;
    bool done = false;
    browser->page()->toPlainText([&](const QString& result) {
        text = result;
        done = true;
    });
    for (int i = 0; i < 200 && !done; ++i) {
        QTest::qWait(10);
    }
    return text;
}

}  // namespace kestrova::test
