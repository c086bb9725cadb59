#include "gui/app/kestrova_app.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QIcon>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QSettings>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>

#include "core/model/config_file.h"
#include "core/model/file_utils.h"
#include "gui/app/assistive_technology.h"
#include "gui/article/browser_profile.h"
#include "gui/desktop/system_tray.h"
#include "gui/frame/main_frame.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

int terminationPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
}

std::optional<std::string> DataDirectoryArgument(const QStringList& arguments) {
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--data-dir" && i + 1 < arguments.size()) {
            return FromQString(arguments[i + 1]);
        }
        if (arguments[i].startsWith("--data-dir=")) {
            return FromQString(arguments[i].mid(11));
        }
    }
    return std::nullopt;
}

}  // namespace

CKestrovaApp::CKestrovaApp(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName("Torvanel Software Solutions");
    setApplicationName("Kestrova");
    setApplicationVersion(kVersion);
    // Lets Wayland compositors and docks find the installed menu entry and its icon.
    setDesktopFileName("kestrova");
    setQuitOnLastWindowClosed(false);
    // Outside a desktop environment Qt knows no icon theme; the common one stands in.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == "hicolor") {
        QIcon::setThemeName("Adwaita");
    }
}

CKestrovaApp::~CKestrovaApp() {
    frame_.reset();
}

bool CKestrovaApp::Start() {
    StartupOptions options;
    options.DataDirectory = DataDirectoryArgument(arguments());
    options.SavedLanguagePath = FromQString(QSettings().value("Language").toString());
    options.OneWindowPerUser = true;
    const StartupResult started = core_.Start(options);
    if (started == StartupResult::AlreadyRunning) {
        AskRunningInstanceToShow();
        return false;
    }
    if (started == StartupResult::DataDirectoryInUse) {
        // A window of another session, or a kestrova-cli (a scheduled update, say), is
        // changing these files; a second writer would lose one side's changes.
        const QString text = Text(21100,
                                  "Ein anderes Kestrova (ein Fenster oder kestrova-cli) benutzt "
                                  "gerade das Datenverzeichnis %1. Beenden Sie es und starten "
                                  "Sie Kestrova danach erneut.")
                                 .arg(ToQString(core_.DataLockPath).section('/', 0, -2));
        std::fprintf(stderr, "kestrova: %s\n", text.toLocal8Bit().constData());
        QMessageBox::warning(nullptr, Text(11001, "Kestrova"), text);
        return false;
    }
    const bool firstStart = !FileExists(core_.ConfigPath());
    // The engine reads its switches once, when the first page is made: a screen reader that
    // is already running must be known now.
    if (AssistiveTechnologyActive()) {
        EnableRendererAccessibility();
    }
    UseBrowserDataDirectory(core_.ProgramDirectory);
    frame_ = std::make_unique<CMainFrame>(core_);
    WatchTerminationSignals();
    ListenForLaterStarts();

    if (!core_.Store.ShowMinimze || !CSystemTray::Available()) {
        frame_->ShowAtStart(firstStart);
        frame_->SetInTray(false);
    } else {
        frame_->SetInTray(true);
    }
    core_.SetScheduler(core_.Store.Schedule);
    if (frame_->TrayIcon()) {
        frame_->TrayIcon()->SetTooltipText(Text(11001, "Kestrova") + " " +
                                           ToQString(core_.Version));
    }
    return true;
}

bool CKestrovaApp::event(QEvent* event) {
    // The session manager ends a log-out with a quit request after the frame has saved;
    // nothing may hold the process back then.
    if (event->type() == QEvent::Quit && frame_ && frame_->Exiting()) {
        exit(0);
        return true;
    }
    return QApplication::event(event);
}

void CKestrovaApp::WatchTerminationSignals() {
    // A session that ends the program with SIGTERM gets the same saving as a log-off.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(terminationPipe[0], &byte, 1);
        if (frame_) {
            frame_->EndSession();
        } else {
            quit();
        }
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

void CKestrovaApp::ListenForLaterStarts() {
    // Only the holder of the single-instance lock gets here, so a socket file left behind by
    // a crashed run can be removed safely.
    const QString name = ToQString(SingleInstanceLock::DefaultSocketPath());
    QLocalServer::removeServer(name);
    instanceServer_ = new QLocalServer(this);
    instanceServer_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!instanceServer_->listen(name)) {
        return;  // later starts still end at once; they just cannot show this window
    }
    connect(instanceServer_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = instanceServer_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (frame_) {
                frame_->BringToFront();
            }
            socket->disconnectFromServer();
        }
    });
}

void CKestrovaApp::AskRunningInstanceToShow() {
    // The running instance shows its window on every connection; a short wait keeps a hung
    // instance from holding this process up.
    constexpr int kConnectMs = 1000;
    QLocalSocket socket;
    socket.connectToServer(ToQString(SingleInstanceLock::DefaultSocketPath()));
    if (socket.waitForConnected(kConnectMs)) {
        socket.waitForDisconnected(kConnectMs);
    }
}

}  // namespace kestrova
