// The help pages, the update check and the about box.
#include "gui/frame/main_frame.h"

#include <QApplication>
#include <QBuffer>
#include <QThread>

#include "core/app/app_core.h"
#include "core/update/maker_site.h"
#include "core/update/version_check.h"
#include "core/update/version_fetch.h"
#include "gui/article/browser_view.h"
#include "gui/desktop/tray_icons.h"
#include "gui/dialogs/about_box.h"
#include "gui/widgets/busy_cursor.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

// The update check waits this long for the maker's server before it says "no new version".
constexpr int kUpdateCheckSeconds = 10;

// The program's picture inside the page's own text, for the update check: a picture from the
// web would show broken where remote pictures are blocked or the server is out of reach.
std::string ProgramPictureAddress() {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ProgramIcon().pixmap(64, 64).save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64().toStdString();
}

}  // namespace

void CMainFrame::ShowHelpPage(const char* path) {
    // Asked for from the settings: the page shows in the browser, on the feeds' side.
    navigationSheet_->setCurrentIndex(0);
    BusyCursor busy;
    Browser()->Navigate(ToQString(DefaultMakerSite().PageUrl(path)));
}

void CMainFrame::CheckForUpdates() {
    if (updateCheck_) {
        return;  // one question to the server at a time
    }
    // The question goes out on its own thread: the window keeps painting and answering while
    // the server takes its time, under the wait cursor until the answer is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MakerSite site = DefaultMakerSite();
    auto remote = std::make_shared<std::string>();
    updateCheck_ = QThread::create(
        [site, remote] { *remote = FetchRemoteVersion(site, kUpdateCheckSeconds); });
    connect(updateCheck_, &QThread::finished, this, [this, site, remote] {
        updateCheck_->deleteLater();
        updateCheck_ = nullptr;
        QApplication::restoreOverrideCursor();
        Browser()->ShowPage(
            [remote, version = core_.Version, site](bool) {
                return ToQString(
                    BuildUpdateCheckPage(*remote, version, site, ProgramPictureAddress()));
            },
            QUrl(), false);
        UpdateCommandStates();
    });
    updateCheck_->start();
    UpdateCommandStates();
}

void CMainFrame::ShowAboutBox() {
    CAboutBox box(core_.Version, DefaultMakerSite(), this);
    box.exec();
}

}  // namespace kestrova
