// The popup about new articles: its rise, wait and fall, where it stands, its shape, its text,
// and how the main window sets it up and asks for it.
#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>

#include "core/app/app_core.h"
#include "gui/desktop/notifier_skin.h"
#include "gui/desktop/taskbar_notifier.h"
#include "gui/frame/gui_update_observer.h"
#include "gui/frame/main_frame.h"
#include "support/gui_test_main.h"
#include "support/test_support.h"

using namespace kestrova;

// Registering State as a metatype lets it serve as a QTest data column in the hide test and be
// printed when QCOMPARE on a QList<State> fails.
Q_DECLARE_METATYPE(CTaskbarNotifier::State)

namespace {

using State = CTaskbarNotifier::State;

// The text colour given to the popup in init. The drawing test counts pixels of exactly this
// colour, and the main-window test expects the frame to set the same value.
const QColor kTextColor(254, 254, 254);
// The text rectangle in skin coordinates, spanning x 10..139 and y 40..84. Its QRect centre is
// (74, 62). The drawn text must stay inside it and centre near that point.
const QRect kTextRect(10, 40, 130, 45);

// The primary screen's available geometry leaves out space reserved by the desktop, such as a
// taskbar. Every expected popup position is derived from it.
QRect WorkArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Where the popup stands when it has risen to `height`.
QRect PlaceAtHeight(int height) {
    // For example, with a work area of (0, 0, 1920, 1040) and height 110, this gives QRect(1770,
    // 930, 150, 110). Its right edge is x 1919 and its bottom is y 1039, the area's last column
    // and row. Only the top moves as the height changes.
    const QRect area = WorkArea();
    return QRect(area.x() + area.width() - 150, area.y() + area.height() - height, 150, height);
}

// Splitting on runs of whitespace and skipping empty parts makes "Eins\nZwei" and the space-joined
// wrapped lines give the same word list.
QStringList Words(const QString& text) {
    return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// This text is long enough to overflow the 130x45 text rectangle in the test font, so it exercises
// wrapping, the ellipsis and clipping.
const QString kLongText =
    "Siebzehn neue Nachrichten aus aller Welt warten in den abonnierten RSS Feeds darauf, "
    "gelesen zu werden, darunter Technik, Wissenschaft und Kultur";

}  // namespace

// Each test function gets a fresh popup from init. Only the main-window tests also build a core
// and frame, through StartMainWindow.
class TaskbarNotifierTest : public QObject {
    Q_OBJECT

  private slots:
    // QTest runs init before every test function and before every data row. A skin that fails to
    // load fails the test here, before any Show.
    void init() {
        notifier_ = std::make_unique<CTaskbarNotifier>();
        QVERIFY(notifier_->SetSkin(NotifierSkin()));
        notifier_->SetTextFont(QFont().family(), 105, CTaskbarNotifier::kBold);
        notifier_->SetTextColor(kTextColor);
        notifier_->SetTextRect(kTextRect);
    }

    // The members are reset in reverse order of their creation in StartMainWindow. The frame goes
    // before the core it was constructed from, and the core before the directory it stores data
    // in. For tests that never start the main window, the last three resets act on null pointers.
    void cleanup() {
        notifier_.reset();
        frame_.reset();
        core_.reset();
        data_.reset();
    }

    // The third, fourth and fifth Show arguments time the rise, the wait and the fall. Here all
    // three are 300, so every phase lasts long enough for the 2 ms poll to see it.
    void aShowRisesFromTheBottomWaitsAndSinksBackToIdle() {
        QCOMPARE(notifier_->AnimState(), CTaskbarNotifier::Idle);
        notifier_->Show("3 neue Nachrichten", 1, 300, 300, 300, 1);

        // Each phase change is recorded once. The 10-second cap ends the loop if the animation
        // never reaches Idle, and the cycle comparison then fails instead of the test hanging.
        QList<State> phases;
        int highest = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            const State state = notifier_->AnimState();
            // Repeated polls of the same phase are collapsed, so `phases` holds only the
            // transitions in the order they happened.
            if (phases.isEmpty() || phases.last() != state) {
                phases << state;
            }
            if (notifier_->isVisible()) {
                // Only the height changes: the bottom edge stays on the work area's bottom line.
                // On a busy X server the window's reported geometry may trail the latest step
                // by one (its position from one step, its size from the next), so one step of
                // two pixels is allowed; a popup anchored anywhere else is off by far more.
                const QRect place = PlaceAtHeight(notifier_->VisibleHeight());
                const QRect shown = notifier_->geometry();
                QCOMPARE(shown.left(), place.left());
                QVERIFY2(
                    std::abs(shown.bottom() - place.bottom()) <= 2,
                    qPrintable(
                        QString("bottom %1, expected %2").arg(shown.bottom()).arg(place.bottom())));
                QCOMPARE(notifier_->width(), 150);
            }
            // While waiting, no step is in progress, so height and geometry must match the full
            // 110-pixel placement exactly, with no tolerance.
            if (state == CTaskbarNotifier::Waiting) {
                QCOMPARE(notifier_->VisibleHeight(), 110);
                QCOMPARE(notifier_->geometry(), PlaceAtHeight(110));
            }
            // The maximum is taken before the Idle break. It shows the popup reached the full skin
            // height of 110 and never went beyond it.
            highest = std::max(highest, notifier_->VisibleHeight());
            // Idle is recorded before the loop breaks. A Show that never left Idle would therefore
            // leave `phases` as {Idle} and fail the cycle comparison below.
            if (state == CTaskbarNotifier::Idle) {
                break;
            }
            // qWait processes events so the popup's timers can fire. The short 2 ms interval lets
            // brief phases still be sampled.
            QTest::qWait(2);
        }
        // Idle appears only at the end, so the very first poll right after Show must already see
        // Appearing.
        const QList<State> cycle = {CTaskbarNotifier::Appearing, CTaskbarNotifier::Waiting,
                                    CTaskbarNotifier::Disappearing, CTaskbarNotifier::Idle};
        QCOMPARE(phases, cycle);
        QCOMPARE(highest, 110);
        QCOMPARE(notifier_->VisibleHeight(), 0);
        QVERIFY(!notifier_->isVisible());
    }

    // A separate window is activated first, so the test can tell whether showing the popup takes
    // activation away from it.
    void theRisenPopupStandsInTheBottomRightCornerWithoutTakingTheFocus() {
        QWidget work;
        work.setWindowTitle("work");
        work.resize(300, 200);
        work.show();
        work.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&work));

        // The 5000 ms wait keeps the popup in Waiting through all the checks below.
        notifier_->Show("3 neue Nachrichten", 1, 20, 5000, 20, 1);
        QTRY_COMPARE(notifier_->AnimState(), CTaskbarNotifier::Waiting);
        QCOMPARE(notifier_->geometry(), PlaceAtHeight(110));
        QVERIFY(QTest::qWaitForWindowExposed(notifier_.get()));
        // The extra 100 ms gives the window system time to activate the popup if it were going to.
        // Only then is the active window compared.
        QTest::qWait(100);
        QCOMPARE(QApplication::activeWindow(), &work);
        QVERIFY(notifier_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(notifier_->windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    // The second Show comes halfway through the first wait. If the wait were not restarted,
    // sinking would begin about 300 ms after the second Show instead of at least 590 ms.
    void aSecondShowWhileWaitingShowsTheNewTextForTheWholeWait() {
        const int stay = 600;
        // The 1100 ms fall keeps Disappearing on long enough for QTRY_COMPARE's polling to catch
        // it.
        notifier_->Show("1 neue Nachrichten", 1, 20, stay, 1100, 1);
        QTRY_COMPARE(notifier_->AnimState(), CTaskbarNotifier::Waiting);
        QTest::qWait(stay / 2);
        QCOMPARE(notifier_->AnimState(), CTaskbarNotifier::Waiting);

        notifier_->Show("2 neue Nachrichten", 1, 20, stay, 1100, 1);
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        QCOMPARE(notifier_->Caption(), QString("2 neue Nachrichten"));
        QTRY_COMPARE_WITH_TIMEOUT(notifier_->AnimState(), CTaskbarNotifier::Disappearing, 5000);
        // The 10 ms of slack allows for timer granularity between the popup's timer and this
        // clock.
        QVERIFY2(sinceSecond.elapsed() >= stay - 10, QByteArray::number(sinceSecond.elapsed()));
        QTRY_COMPARE(notifier_->AnimState(), CTaskbarNotifier::Idle);
    }

    void aShowWhileSinkingJumpsBackToFullHeightAndWaitsAgain() {
        // The short 50 ms wait and slow 1100 ms fall let the popup be caught partway down,
        // strictly between 0 and 100 pixels.
        notifier_->Show("1 neue Nachrichten", 1, 20, 50, 1100, 1);
        QTRY_VERIFY(notifier_->AnimState() == CTaskbarNotifier::Disappearing &&
                    notifier_->VisibleHeight() > 0 && notifier_->VisibleHeight() < 100);

        notifier_->Show("2 neue Nachrichten", 1, 20, 400, 20, 1);
        // These checks run right after Show returns, so the jump to Waiting at full height must
        // happen synchronously, with no new rise.
        QCOMPARE(notifier_->AnimState(), CTaskbarNotifier::Waiting);
        QCOMPARE(notifier_->VisibleHeight(), 110);
        QCOMPARE(notifier_->geometry(), PlaceAtHeight(110));
        QVERIFY(notifier_->isVisible());
        QCOMPARE(notifier_->Caption(), QString("2 neue Nachrichten"));
        // After 200 ms of the new 400 ms wait, the popup must still be waiting at full height.
        QTest::qWait(200);
        QCOMPARE(notifier_->AnimState(), CTaskbarNotifier::Waiting);
        QCOMPARE(notifier_->VisibleHeight(), 110);
        // It sinks at the pace of its first showing, from full height.
        QTRY_COMPARE_WITH_TIMEOUT(notifier_->AnimState(), CTaskbarNotifier::Idle, 5000);
        QVERIFY(!notifier_->isVisible());
    }

    void aShowWhileRisingChangesTheTextAndKeepsRising() {
        // The 1100 ms rise lets the popup be caught partway up, between 10 and 90 pixels.
        notifier_->Show("1 neue Nachrichten", 1, 1100, 200, 20, 1);
        QTRY_VERIFY(notifier_->VisibleHeight() > 10 && notifier_->VisibleHeight() < 90);
        const int height = notifier_->VisibleHeight();

        notifier_->Show("2 neue Nachrichten", 1, 1100, 200, 20, 1);
        QCOMPARE(notifier_->AnimState(), CTaskbarNotifier::Appearing);
        // The height must not drop back to the bottom. The second Show continues from where the
        // rise had got to.
        QVERIFY(notifier_->VisibleHeight() >= height);
        QCOMPARE(notifier_->Caption(), QString("2 neue Nachrichten"));
        QTRY_VERIFY(notifier_->VisibleHeight() > height);
        QTRY_COMPARE_WITH_TIMEOUT(notifier_->AnimState(), CTaskbarNotifier::Waiting, 5000);
        QCOMPARE(notifier_->VisibleHeight(), 110);
    }

    void hideTakesThePopupAwayAtOnceInEveryPhase_data() {
        QTest::addColumn<State>("phase");
        QTest::newRow("rising") << CTaskbarNotifier::Appearing;
        QTest::newRow("waiting") << CTaskbarNotifier::Waiting;
        QTest::newRow("sinking") << CTaskbarNotifier::Disappearing;
    }

    // The rise and fall both take 1100 ms, so each phase lasts long enough to be caught with a
    // height above zero. Reaching the sinking row takes roughly 1400 ms, within the 5000 ms
    // timeout.
    void hideTakesThePopupAwayAtOnceInEveryPhase() {
        QFETCH(State, phase);
        notifier_->Show("3 neue Nachrichten", 1, 1100, 300, 1100, 1);
        QTRY_VERIFY_WITH_TIMEOUT(notifier_->AnimState() == phase && notifier_->VisibleHeight() > 0,
                                 5000);

        notifier_->Hide();
        QCOMPARE(notifier_->AnimState(), CTaskbarNotifier::Idle);
        QCOMPARE(notifier_->VisibleHeight(), 0);
        QVERIFY(!notifier_->isVisible());
        QTest::qWait(400);  // longer than any step or the wait: no timer may bring it back
        QCOMPARE(notifier_->AnimState(), CTaskbarNotifier::Idle);
        QVERIFY(!notifier_->isVisible());

        // The next popup rises from the bottom again.
        notifier_->Show("4 neue Nachrichten", 1, 1100, 300, 1100, 1);
        // Right after Show the height is still 0, so the rise starts over from the bottom. With
        // the 1100 ms rise it is still below 110 when it first becomes visible.
        QCOMPARE(notifier_->VisibleHeight(), 0);
        QTRY_VERIFY(notifier_->isVisible());
        QVERIFY(notifier_->VisibleHeight() < 110);
    }

    void pureWhitePixelsOfTheSkinAreOutsideThePopupsShape() {
        // The skin image is 150x110, matching the width and full height the placement tests use.
        const QImage skin = notifier_->Skin();
        QCOMPARE(skin.size(), QSize(150, 110));
        const QRegion shape = notifier_->mask();
        int seeThrough = 0;
        for (int y = 0; y < skin.height(); ++y) {
            for (int x = 0; x < skin.width(); ++x) {
                // Only exactly pure white counts as see-through. Every other pixel, near-white
                // included, must lie inside the widget mask.
                const bool white = skin.pixel(x, y) == qRgb(255, 255, 255);
                seeThrough += white ? 1 : 0;
                QVERIFY2(shape.contains(QPoint(x, y)) == !white,
                         qPrintable(QString("pixel %1, %2").arg(x).arg(y)));
            }
        }
        // The rounded corners are cut out; the body is whole.
        QVERIFY(seeThrough > 0);
        // Each of the four corner pixels must be cut out of the mask.
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(149, 0), QPoint(0, 109), QPoint(149, 109)}) {
            QVERIFY(!shape.contains(corner));
        }
        QVERIFY(shape.contains(kTextRect));
    }

    void theTextIsDrawnNearWhiteAndCentredInsideItsRectangle_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << "3 neue Nachrichten";
        QTest::newRow("too long for the rectangle") << kLongText;
    }

    void theTextIsDrawnNearWhiteAndCentredInsideItsRectangle() {
        QFETCH(QString, text);
        // The long wait keeps the popup fully risen and still while it is grabbed.
        notifier_->Show(text, 1, 20, 5000, 20, 1);
        QTRY_COMPARE(notifier_->AnimState(), CTaskbarNotifier::Waiting);
        // The grab is converted to RGB32 so its pixels can be compared one by one with the skin's.
        const QImage shown = notifier_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage skin = notifier_->Skin();
        QCOMPARE(shown.size(), skin.size());

        QRect drawn;
        int textColoured = 0;
        for (int y = 0; y < skin.height(); ++y) {
            for (int x = 0; x < skin.width(); ++x) {
                // The bounding box of every pixel that differs from the bare skin covers all the
                // drawn text, including antialiased edges.
                if (shown.pixel(x, y) != skin.pixel(x, y)) {
                    drawn |= QRect(x, y, 1, 1);
                }
                // Counting pixels of exactly the configured colour shows the text was drawn in it.
                textColoured += shown.pixel(x, y) == kTextColor.rgb() ? 1 : 0;
            }
        }
        QVERIFY(textColoured > 0);
        // For the long text this proves lines beyond the rectangle are dropped, not drawn over the
        // skin outside it.
        QVERIFY2(kTextRect.contains(drawn), qPrintable(QString("drawn %1,%2 %3x%4")
                                                           .arg(drawn.x())
                                                           .arg(drawn.y())
                                                           .arg(drawn.width())
                                                           .arg(drawn.height())));
        // The text's bounding box must centre within 3 px horizontally and 4 px vertically of the
        // rectangle's centre at (74, 62).
        QVERIFY(std::abs(drawn.center().x() - kTextRect.center().x()) <= 3);
        QVERIFY(std::abs(drawn.center().y() - kTextRect.center().y()) <= 4);
    }

    void linesAreWrappedAtWordsAndEndInAnEllipsisWhenTheTextDoesNotFit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<int>("lines");  // -1: as many as fit
        QTest::addColumn<bool>("ellipsis");
        QTest::newRow("one short line") << "Neu" << QSize(130, 45) << 1 << false;
        QTest::newRow("line breaks kept") << "Eins\nZwei" << QSize(130, 45) << 2 << false;
        // The number of lines here depends on the font's line spacing, so the test derives the
        // expected count instead of fixing it.
        QTest::newRow("too many words") << kLongText << QSize(130, 45) << -1 << true;
        QTest::newRow("one word wider than the box")
            << "Donaudampfschifffahrtsgesellschaftskapitaensmuetze" << QSize(130, 45) << 1 << true;
        // A box only 4 pixels high still yields one line, not none.
        QTest::newRow("lower than one line") << "Neu und mehr" << QSize(130, 4) << 1 << false;
        // Empty text yields no lines at all.
        QTest::newRow("no text") << "" << QSize(130, 45) << 0 << false;
    }

    void linesAreWrappedAtWordsAndEndInAnEllipsisWhenTheTextDoesNotFit() {
        QFETCH(QString, text);
        QFETCH(QSize, box);
        QFETCH(int, lines);
        QFETCH(bool, ellipsis);
        // This is a 10.5-point bold font, the size the main-window test expects for the default
        // store font size.
        QFont font(QFont().family());
        font.setPointSizeF(10.5);
        font.setBold(true);
        const QFontMetrics metrics(font);
        const QStringList wrapped = WrappedLinesWithEllipsis(text, font, box);

        if (lines >= 0) {
            QCOMPARE(wrapped.size(), lines);
        } else {
            // With a line spacing of 17 px, for example, a 45-pixel box gives 45 / 17 = 2 lines.
            // The max keeps the count at least 1 when the box is lower than one line.
            QCOMPARE(wrapped.size(), std::max(1, box.height() / metrics.lineSpacing()));
        }
        for (const QString& line : wrapped) {
            // Every line must fit the box width, including a last line that ends in an ellipsis.
            QVERIFY2(metrics.horizontalAdvance(line) <= box.width(), qPrintable(line));
        }
        const QString joined = wrapped.join(' ');
        // U+2026 is the single-character horizontal ellipsis. It must end the text exactly when
        // the text was cut.
        QCOMPARE(joined.endsWith(QChar(0x2026)), ellipsis);
        if (!ellipsis) {
            // Uncut lines must hold the text's words in order as a prefix, so a line break or
            // changed spacing never loses or reorders words.
            QCOMPARE(Words(joined), Words(text).mid(0, Words(joined).size()));
        } else if (wrapped.size() > 1) {
            // Whole words come first, in order; only the last line is cut.
            const QStringList kept = Words(wrapped.mid(0, wrapped.size() - 1).join(' '));
            QCOMPARE(kept, Words(text).mid(0, kept.size()));
        }
    }

    void onlyALeftClickIsReportedAndTheCycleGoesOn_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("reports");
        QTest::newRow("left") << Qt::LeftButton << 1;
        QTest::newRow("right") << Qt::RightButton << 0;
    }

    void onlyALeftClickIsReportedAndTheCycleGoesOn() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, reports);
        QSignalSpy clicked(notifier_.get(), &CTaskbarNotifier::Clicked);
        notifier_->Show("3 neue Nachrichten", 1, 20, 300, 20, 1);
        QTRY_COMPARE(notifier_->AnimState(), CTaskbarNotifier::Waiting);
        // The point (75, 60) lies inside both the body and the text rectangle. mouseClick delivers
        // press and release at once, so the signal count can be checked immediately.
        QTest::mouseClick(notifier_.get(), button, {}, QPoint(75, 60));
        QCOMPARE(clicked.count(), reports);
        // No click, left or right, may hide the popup or change its phase. The cycle then finishes
        // on its own.
        QCOMPARE(notifier_->AnimState(), CTaskbarNotifier::Waiting);
        QTRY_COMPARE_WITH_TIMEOUT(notifier_->AnimState(), CTaskbarNotifier::Idle, 5000);
    }

    void withoutASkinShowShowsNothing() {
        // A null image is rejected and replaces the skin set in init, leaving a height of 0.
        QVERIFY(!notifier_->SetSkin(QImage()));
        QCOMPARE(notifier_->SkinHeight(), 0);
        notifier_->Show("3 neue Nachrichten", 1, 20, 300, 20, 1);
        QTest::qWait(100);
        QCOMPARE(notifier_->AnimState(), CTaskbarNotifier::Idle);
        QVERIFY(!notifier_->isVisible());
    }

    void theMainWindowSetsUpThePopupFromTheStoresFont_data() {
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<qreal>("points");
        // Both rows fit points = FontSize x 0.7: 15 becomes 10.5 and 20 becomes 14.0.
        QTest::newRow("default size") << 15 << 10.5;
        QTest::newRow("larger") << 20 << 14.0;
    }

    void theMainWindowSetsUpThePopupFromTheStoresFont() {
        QFETCH(int, fontSize);
        QFETCH(qreal, points);
        // The setup lambda changes the store after the core has started and before the frame is
        // built, so the frame reads the changed values.
        StartMainWindow([fontSize](CConfig& store) {
            store.FontFace = "Nimbus Sans";
            store.FontSize = fontSize;
        });
        const CTaskbarNotifier* popup = frame_->Notifier();
        QVERIFY(popup);
        // The frame is the popup's parent widget.
        QCOMPARE(popup->parentWidget(), frame_.get());
        // QFont keeps the requested family name, so this compares the store's face even if no such
        // font is installed.
        QCOMPARE(popup->TextFont().family(), QString("Nimbus Sans"));
        QCOMPARE(popup->TextFont().pointSizeF(), points);
        QVERIFY(popup->TextFont().bold());
        QVERIFY(!popup->TextFont().underline());
        QCOMPARE(popup->TextColor(), kTextColor);
        QCOMPARE(QSize(popup->SkinWidth(), popup->SkinHeight()), QSize(150, 110));
        QCOMPARE(popup->TextRect(), kTextRect);
        QCOMPARE(popup->AnimState(), CTaskbarNotifier::Idle);
    }

    void anUpdateRunsPopupAppearsOnlyForUsersWhoWantPopups_data() {
        QTest::addColumn<bool>("showPopUps");
        QTest::newRow("popups on") << true;
        QTest::newRow("popups off") << false;
    }

    void anUpdateRunsPopupAppearsOnlyForUsersWhoWantPopups() {
        QFETCH(bool, showPopUps);
        StartMainWindow([showPopUps](CConfig& store) { store.ShowPopUps = showPopUps; });
        frame_->SetInTray(true);  // the run shows its popup only while the window is hidden
        // The update run reports from its worker thread.
        GuiUpdateObserver observer(frame_.get());
        // The report is made from a separate thread and joined before any check. The popup can
        // then only appear through events the GUI thread processes later, which is why QTRY is
        // used.
        std::thread worker([&observer] { observer.ShowPopup("3 neue Nachrichten", 20, 300, 20); });
        worker.join();

        CTaskbarNotifier* popup = frame_->Notifier();
        if (showPopUps) {
            QTRY_VERIFY(popup->isVisible());
            QCOMPARE(popup->Caption(), QString("3 neue Nachrichten"));
            QTRY_COMPARE_WITH_TIMEOUT(popup->AnimState(), CTaskbarNotifier::Idle, 5000);
        } else {
            // The 200 ms wait gives any posted report time to arrive before the popup is checked.
            QTest::qWait(200);
            QCOMPARE(popup->AnimState(), CTaskbarNotifier::Idle);
            QVERIFY(!popup->isVisible());
            // An empty caption shows that Show was never reached for this popup.
            QCOMPARE(popup->Caption(), QString());
        }
    }

  private:
    template <typename Setup>
    void StartMainWindow(Setup setup) {
        // A fresh temporary directory is used for each start, so every test begins with a store in
        // its default state.
        data_ = std::make_unique<test::TempDir>();
        core_ = std::make_unique<CAppCore>();
        StartupOptions options;
        options.DataDirectory = data_->Path();
        options.LanguageFolder = data_->Path();  // no language files: the German texts
        // The core must start before the store can be changed and before the frame is constructed
        // from it.
        QCOMPARE(core_->Start(options), StartupResult::Started);
        setup(core_->Store);
        frame_ = std::make_unique<CMainFrame>(*core_);
    }

    // This is created in init for every test and is independent of the frame's own popup.
    std::unique_ptr<CTaskbarNotifier> notifier_;
    // This and the two members below are set only by StartMainWindow and are otherwise null.
    std::unique_ptr<test::TempDir> data_;
    std::unique_ptr<CAppCore> core_;
    std::unique_ptr<CMainFrame> frame_;
};

KESTROVA_GUI_TEST_MAIN(TaskbarNotifierTest)

#include "taskbar_notifier_test.moc"
