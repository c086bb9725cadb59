#include "gui/app/kestrova_app.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QIcon>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QSettings>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/app/feed_link.h"
#include "core/model/config_file.h"
#include "core/model/file_utils.h"
#include "gui/app/assistive_technology.h"
#include "gui/article/browser_profile.h"
#include "gui/desktop/desktop_entry_name.h"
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

// The arguments after the program's name.
std::vector<std::string> ProgramArguments(const QStringList& arguments) {
    std::vector<std::string> result;
    for (int i = 1; i < arguments.size(); ++i) {
        result.push_back(FromQString(arguments[i]));
    }
    return result;
}

// A later start gets this long to send its line; a start that sends nothing (an older
// version) just has the window shown when it goes.
constexpr int kLaterStartMs = 3000;

}  // namespace

CKestrovaApp::CKestrovaApp(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName("Torvanel Software Solutions");
    setApplicationName("Kestrova");
    setApplicationVersion(kVersion);
    // Lets Wayland compositors and docks find the installed menu entry and its icon.
    setDesktopFileName(QString::fromLatin1(kDesktopEntryName));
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
    const StartArguments given =
        ParseStartArguments(ProgramArguments(arguments()), FromQString(QDir::currentPath()));
    if (!given.Error.empty()) {
        RefuseArguments(given.Error);
        return false;
    }
    const std::string link = given.Link.value_or(std::string());
    StartupOptions options;
    options.DataDirectory = given.DataDirectory;
    options.SavedLanguagePath = FromQString(QSettings().value("Language").toString());
    options.OneWindowPerUser = true;
    const StartupResult started = core_.Start(options);
    if (started == StartupResult::AlreadyRunning) {
        if (!AskRunningInstanceToShow(link) && !link.empty()) {
            const QString text = Text(21412,
                                      "Kestrova läuft schon, nimmt aber keine Adresse an. "
                                      "Versuchen Sie es gleich noch einmal.");
            std::fprintf(stderr, "kestrova: %s\n", text.toLocal8Bit().constData());
            QMessageBox::warning(nullptr, Text(11001, "Kestrova"), text);
            startExitCode_ = 1;
        }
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
    if (const std::optional<FeedLink> feedLink = ReadFeedLink(link); feedLink) {
        frame_->OpenFeedLink(*feedLink);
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
            // The line is read in pieces as it arrives; only so much is ever kept, so that a
            // stranger to the protocol cannot fill the memory.
            struct Reading {
                QByteArray Line;
                bool Taken = false;
            };
            const auto reading = std::make_shared<Reading>();
            const auto take = [this, socket, reading] {
                if (std::exchange(reading->Taken, true)) {
                    return;
                }
                TakeLaterStart(reading->Line);
                socket->disconnectFromServer();
            };
            connect(socket, &QLocalSocket::readyRead, socket, [socket, reading, take] {
                const qsizetype room = qsizetype(kMaxFeedLinkLength) + 2 - reading->Line.size();
                reading->Line.append(socket->read(std::max<qsizetype>(room, 0)));
                if (reading->Line.contains('\n') ||
                    reading->Line.size() > qsizetype(kMaxFeedLinkLength)) {
                    take();
                }
            });
            connect(socket, &QLocalSocket::disconnected, socket, take);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(kLaterStartMs, socket, [socket] { socket->abort(); });
        }
    });
}

void CKestrovaApp::TakeLaterStart(const QByteArray& line) {
    if (!frame_) {
        return;
    }
    const qsizetype end = line.indexOf('\n');
    if (end < 0 && line.size() > qsizetype(kMaxFeedLinkLength)) {
        std::fprintf(stderr, "kestrova: a later start sent an overlong address\n");
        frame_->BringToFront();
        return;
    }
    const std::string address = line.left(end < 0 ? line.size() : end).toStdString();
    if (address.empty()) {
        frame_->BringToFront();
        return;
    }
    // The later start checked the address, but anyone of this user may write to the socket.
    std::string reason;
    const std::optional<FeedLink> link = ReadFeedLink(address, &reason);
    if (!link) {
        std::fprintf(stderr, "kestrova: %s\n", reason.c_str());
        frame_->BringToFront();
        return;
    }
    frame_->OpenFeedLink(*link);
}

void CKestrovaApp::RefuseArguments(const std::string& reason) {
    // Started from a terminal the line says it; started from a browser or a file manager,
    // only the message box is seen.
    std::fprintf(stderr, "kestrova: %s\n", reason.c_str());
    QMessageBox::warning(nullptr, Text(11001, "Kestrova"), ToQString(reason));
    startExitCode_ = 2;
}

bool CKestrovaApp::AskRunningInstanceToShow(const std::string& link) {
    // The running instance shows its window for every line, and opens the address the line
    // carries; a short wait keeps a hung instance from holding this process up.
    constexpr int kConnectMs = 1000;
    QLocalSocket socket;
    socket.connectToServer(ToQString(SingleInstanceLock::DefaultSocketPath()));
    if (!socket.waitForConnected(kConnectMs)) {
        return false;
    }
    socket.write(QByteArray::fromStdString(link + "\n"));
    const bool sent = socket.waitForBytesWritten(kConnectMs) || socket.bytesToWrite() == 0;
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(kConnectMs);
    }
    return sent;
}

}  // namespace kestrova
