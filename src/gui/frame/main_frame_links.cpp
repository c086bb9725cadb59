// Feeds handed over by the desktop: links from the browser, feed files from the file manager.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <ctime>

#include "core/app/app_core.h"
#include "core/app/readable_article_page.h"
#include "core/fetch/local_feed_file.h"
#include "gui/article/article_page_view.h"
#include "gui/article/browser_view.h"
#include "gui/frame/main_frame.h"
#include "gui/widgets/busy_cursor.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

// How often a link waiting for an open dialog to close looks again.
constexpr int kWaitForDialogMs = 300;

}  // namespace

void CMainFrame::OpenFeedLink(const FeedLink& link) {
    waitingLinks_.push_back(link);
    // Never from inside the caller (a socket's signal, the start-up): the dialog runs an event
    // loop of its own.
    QTimer::singleShot(0, this, &CMainFrame::OpenWaitingLinks);
}

void CMainFrame::OpenWaitingLinks() {
    if (waitingLinks_.empty() || exiting_) {
        return;
    }
    BringToFront();
    // A dialog of the window is open (another link's among them): the link waits for it
    // rather than stacking a second dialog on it.
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kWaitForDialogMs, this, &CMainFrame::OpenWaitingLinks);
        return;
    }
    const FeedLink link = waitingLinks_.front();
    waitingLinks_.pop_front();
    navigationSheet_->setCurrentIndex(0);
    if (link.Kind == FeedLinkKind::LocalFile) {
        OpenLocalFeedFile(link.Address);
    } else if (!feedTree_->HasGroups()) {
        ShowMessage(this, Text(21414,
                               "Legen Sie zuerst eine Gruppe an; danach können Sie den Feed %1 "
                               "abonnieren.")
                              .arg(ToQString(link.Address)));
    } else {
        feedTree_->NewFeed(link.Address);
    }
    if (!waitingLinks_.empty()) {
        QTimer::singleShot(0, this, &CMainFrame::OpenWaitingLinks);
    }
}

void CMainFrame::OpenLocalFeedFile(const std::string& path) {
    auto file = std::make_shared<LocalFeedFile>();
    {
        BusyCursor busy;
        *file = ReadLocalFeedFile(path, std::time(nullptr));
    }
    if (!file->Ok) {
        ShowMessage(this, ToQString(file->Reason));
        return;
    }
    const QString title = ToQString(file->Title.empty() ? path : file->Title);
    QMessageBox box(QMessageBox::Question, Text(11001, "Kestrova"), QString(),
                    QMessageBox::NoButton, this);
    QPushButton* subscribe = nullptr;
    if (!file->OwnAddress.empty()) {
        box.setText(Text(21415,
                         "Die Datei enthält den Feed „%1“ mit %2 Artikeln, zu finden unter %3. "
                         "Möchten Sie ihn abonnieren oder nur anzeigen?")
                        .arg(title)
                        .arg(file->Reading.Feed.Articles.size())
                        .arg(ToQString(file->OwnAddress)));
        subscribe = box.addButton(Text(21416, "Abonnieren"), QMessageBox::AcceptRole);
    } else {
        // Only a web address can be updated; a file that names none can only be looked at.
        box.setText(Text(21417,
                         "Die Datei enthält den Feed „%1“ mit %2 Artikeln. Sie nennt keine "
                         "Web-Adresse, unter der er sich abonnieren ließe. Möchten Sie ihn "
                         "anzeigen?")
                        .arg(title)
                        .arg(file->Reading.Feed.Articles.size()));
    }
    QPushButton* show = box.addButton(Text(21418, "Anzeigen"), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(subscribe != nullptr ? subscribe : show);
    box.exec();
    if (subscribe != nullptr && box.clickedButton() == subscribe) {
        if (feedTree_->HasGroups()) {
            feedTree_->NewFeed(file->OwnAddress);
        } else {
            ShowMessage(this, Text(21414,
                                   "Legen Sie zuerst eine Gruppe an; danach können Sie den Feed "
                                   "%1 abonnieren.")
                                  .arg(ToQString(file->OwnAddress)));
        }
        return;
    }
    if (box.clickedButton() != show) {
        return;
    }
    bool remote = false;
    for (const CRSSFeed& article : file->Reading.Feed.Articles) {
        remote = remote || HoldsRemoteContent(article);
    }
    SwitchRightPane(20);
    Browser()->ShowPage(
        [file, path](bool withRemoteContent) {
            return FeedFilePageHtml(*file, path, withRemoteContent);
        },
        QUrl(), RemoteImagesBlocked() && remote);
    // The window names what it shows, as it does for a feed of the tree.
    setWindowTitle(Text(11001, "Kestrova") + " - " + title);
}

}  // namespace kestrova
