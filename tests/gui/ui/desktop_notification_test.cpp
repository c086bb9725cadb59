// New articles announced through the desktop's notification service, against a fake service
// on a private session bus (the test runs under dbus-run-session).
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>

#include "core/app/app_core.h"
#include "gui/desktop/taskbar_notifier.h"
#include "gui/frame/main_frame.h"
#include "gui/settings/general_page.h"
#include "gui/widgets/command_ids.h"
#include "gui/widgets/skin_check_box.h"
#include "gui/widgets/window_translation.h"
#include "support/gui_test_main.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

#ifndef KESTROVA_FAKE_NOTIFICATIONS
#error "KESTROVA_FAKE_NOTIFICATIONS must name the fake notification service"
#endif

using namespace kestrova;

namespace {

// %1 and %2 are filled with the two server addresses in init. Schedule is false, so updates run
// only when the test triggers one. The first feed serves one item and the second none, so a single
// article from the first feed is announced.
constexpr const char* kConfig =
    "<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded>"
    "<FeedList Link=\"%1\" Desc=\"Technik &amp; Wissen\" LastCheck=\"\" Unread=\"0\" ID=\"1\"/>"
    "<FeedList Link=\"%2\" Desc=\"Welt\" LastCheck=\"\" Unread=\"0\" ID=\"2\"/>"
    "</Group1></GroupList><Settings Schedule=\"false\"/></Kestrova>";

// True only while some process owns the notification name. A session bus without an interface
// counts as no service.
bool ServiceOnBus() {
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus != nullptr && bus->isServiceRegistered("org.freedesktop.Notifications").value();
}

}  // namespace

class DesktopNotificationTest : public QObject {
    Q_OBJECT

  private slots:
    // Fails once, up front, when there is no session bus, instead of every test timing out on
    // ServiceOnBus.
    void initTestCase() { QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus"); }

    // Each test gets a fresh data directory, server, core and frame. The config file is written
    // before core_->Start, which reads it from DataDirectory. The language folder holds only that
    // config, so the texts compared below are the built-in ones.
    void init() {
        data_ = std::make_unique<test::TempDir>();
        server_ = std::make_unique<test::HttpTestServer>();
        server_->Serve(
            "/technik.xml", 200,
            "<rss version='2.0'><channel><item><title>Neu</title></item></channel></rss>");
        server_->Serve("/welt.xml", 200, "<rss version='2.0'><channel></channel></rss>");
        test::WriteTextFile(data_->File("Kestrova.config"),
                            QString(kConfig)
                                .arg(QString::fromStdString(server_->Url("/technik.xml")),
                                     QString::fromStdString(server_->Url("/welt.xml")))
                                .toStdString());
        core_ = std::make_unique<CAppCore>();
        StartupOptions options;
        options.DataDirectory = data_->Path();
        options.LanguageFolder = data_->Path();
        QCOMPARE(core_->Start(options), StartupResult::Started);
        frame_ = std::make_unique<CMainFrame>(*core_);
        frame_->SetWindowShown(true);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
        // HideAndUpdate hides the window into the tray, so a test without a tray cannot work.
        QVERIFY2(frame_->TrayIcon(), "the test runs with a system tray (with_tray.sh)");
    }

    // Tear down in reverse order. The frame holds a reference to the core and goes first. The fake
    // is killed, and the test waits until its name has left the bus, so the next test's check that
    // no service runs cannot see a stale owner.
    void cleanup() {
        frame_.reset();
        core_.reset();
        if (service_) {
            service_->kill();
            service_->waitForFinished();
            service_.reset();
        }
        QTRY_VERIFY(!ServiceOnBus());
        server_.reset();
        data_.reset();
    }

    // The fake is started with --invoke-default. As the comment below says, it then clicks the
    // notification it receives.
    void aRunWhileHiddenIsAnnouncedByTheDesktopAndItsActionShowsTheWindow() {
        StartService({"--invoke-default"});
        SwitchDesktopNotifications();
        QVERIFY(core_->Store.DesktopNotifications);

        HideAndUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(LoggedCalls().size(), 1, 10000);
        // The fake writes one line per call, with fields separated by tabs. The summary counts the
        // single new article, and the body is the description of the only feed that served one.
        const QStringList fields = LoggedCalls().constFirst().split('\t');
        QCOMPARE(fields, (QStringList{"Kestrova", "0", "kestrova", "1 neue Nachricht",
                                      "Technik &amp; Wissen", "default|Anzeigen"}));
        // While the desktop service announces, the program's own popup animation stays idle.
        QCOMPARE(frame_->Notifier()->AnimState(), CTaskbarNotifier::State::Idle);

        // The fake clicks the notification: the window comes back from the tray.
        QTRY_VERIFY_WITH_TIMEOUT(frame_->isVisible(), 5000);
        QVERIFY(!frame_->InTray());
    }

    // The setting is off by default. Even with a service on the bus, the announcement goes to the
    // popup and the fake logs nothing.
    void withoutTheSettingThePopupAnnouncesAndTheServiceHearsNothing() {
        StartService({});
        QVERIFY(!core_->Store.DesktopNotifications);
        HideAndUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(frame_->Notifier()->AnimState() != CTaskbarNotifier::State::Idle,
                                 10000);
        QVERIFY(LoggedCalls().isEmpty());
    }

    // No service is started, and cleanup waited for the last one to leave. With the setting on,
    // the popup must still announce.
    void withoutAServiceThePopupStandsIn() {
        QVERIFY(!ServiceOnBus());
        SwitchDesktopNotifications();
        HideAndUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(frame_->Notifier()->AnimState() != CTaskbarNotifier::State::Idle,
                                 10000);
    }

  private:
    // The log path comes first, then any extra options. The fake's output is forwarded to the
    // test's own. A started process has not yet claimed its name, hence the wait on the bus.
    void StartService(const QStringList& options) {
        service_ = std::make_unique<QProcess>();
        service_->setProcessChannelMode(QProcess::ForwardedChannels);
        service_->start(
            KESTROVA_FAKE_NOTIFICATIONS,
            QStringList{QString::fromStdString(data_->File("notifications.log"))} + options);
        QVERIFY(service_->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(ServiceOnBus(), 10000);
    }

    // The box on the general settings page, clicked as a user would.
    void SwitchDesktopNotifications() {
        frame_->SwitchRightPane(21);
        QCheckBox* box = nullptr;
        // The box is found by its control id rather than its text, so its caption and language do
        // not matter. If several boxes match, the last one found is kept.
        for (auto* candidate : frame_->GeneralPage()->findChildren<CSkinCheckBox*>()) {
            if (candidate->property(kControlIdProperty).toInt() ==
                CDlgGeneral::kDesktopNotificationsId) {
                box = candidate;
            }
        }
        QVERIFY(box);
        // A real mouse click inside the box, at half its height, so the box's own click handling
        // changes the setting that the test then reads from core_->Store.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        frame_->SwitchRightPane(20);
    }

    void HideAndUpdate() {
        frame_->close();  // the close box hides into the tray
        QTRY_VERIFY(!frame_->isVisible());
        QVERIFY(frame_->InTray());
        // The update is triggered while the window is hidden, which is what makes the new article
        // an announcement.
        frame_->Action(command::Update)->trigger();  // hidden: all groups
    }

    // A missing log, with no fake started or no call made yet, reads as no calls. Empty lines are
    // skipped, so a trailing newline adds no call.
    QStringList LoggedCalls() const {
        QFile log(QString::fromStdString(data_->File("notifications.log")));
        if (!log.open(QIODevice::ReadOnly | QIODevice::Text)) {
            return {};
        }
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Held by pointer so that init and cleanup can build and destroy everything for each test.
    std::unique_ptr<test::TempDir> data_;
    std::unique_ptr<test::HttpTestServer> server_;
    std::unique_ptr<CAppCore> core_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<QProcess> service_;
};

KESTROVA_GUI_TEST_MAIN(DesktopNotificationTest)

#include "desktop_notification_test.moc"
