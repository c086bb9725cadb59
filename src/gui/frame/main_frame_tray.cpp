// The window and the notification area: hiding into the tray, coming back, and the popup or
// desktop note that announces new articles.
#include "gui/frame/main_frame.h"

#include "core/app/app_core.h"
#include "core/lang/composed_texts.h"
#include "gui/desktop/new_articles_announcer.h"
#include "gui/desktop/notifier_skin.h"
#include "gui/desktop/system_tray.h"
#include "gui/desktop/taskbar_notifier.h"
#include "gui/frame/reading_commands.h"
#include "gui/list/article_list.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/command_ids.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {

void CMainFrame::BuildTray() {
    if (!CSystemTray::Available()) {
        return;  // without a tray, minimising and closing behave as usual (see closeEvent)
    }
    tray_ = new CSystemTray(this);
    tray_->SetMenuActions(Action(command::ShowHide), trayUpdate_, Action(command::ToggleScheduler),
                          Action(command::Exit));
    connect(tray_, &CSystemTray::MenuAboutToShow, this, &CMainFrame::UpdateCommandStates);
    connect(tray_, &CSystemTray::DefaultActionRequested, Action(command::ShowHide),
            &QAction::trigger);
}

void CMainFrame::BuildNotifier() {
    notifier_ = new CTaskbarNotifier(this);
    notifier_->SetSkin(NotifierSkin());
    notifier_->SetTextFont(ToQString(core_.Store.FontFace), core_.Store.FontSize * 7,
                           CTaskbarNotifier::kBold);
    // Pure white is see-through in the popup; the text is a shade darker so that it stays.
    notifier_->SetTextColor(QColor(254, 254, 254));
    // Below the picture's title band, 10 pixels in from the sides and 25 from the bottom.
    notifier_->SetTextRect(
        QRect(10, 40, notifier_->SkinWidth() - 2 * 10, notifier_->SkinHeight() - 40 - 25));
    announcer_ = new CNewArticlesAnnouncer(this);
    connect(announcer_, &CNewArticlesAnnouncer::ShowWindowRequested, this,
            &CMainFrame::ShowFromTray);
    connect(announcer_, &CNewArticlesAnnouncer::BatchReady, this, &CMainFrame::AnnounceNewArticles);
}

void CMainFrame::NoteNewArticles(std::int32_t group, std::uint32_t feedId) {
    if (group < 0 || group >= core_.Store.GroupCount()) {
        return;
    }
    const CRSSConfig& feeds = core_.Store.Group(group);
    if (const std::optional<std::size_t> feed = feeds.FindFeedById(feedId)) {
        announcer_->NoteFeed(ToQString(feeds.Feed(*feed).Desc));
    }
    feedTree_->TakeNewArticles(group, feedId);
}

void CMainFrame::FeedDelivered(int newArticles) {
    if (InTray()) {
        announcer_->CountArticles(newArticles);
    }
}

void CMainFrame::AnnounceNewArticles(int count) {
    if (!InTray()) {
        return;  // the window came back meanwhile: the tree shows the counts
    }
    ShowPopup(ToQString(NewArticlesText(count)), kPopupAppearMs, kPopupStayMs, kPopupDisappearMs);
    if (tray_) {
        tray_->ShowNewArticlesIcon();
    }
}

void CMainFrame::ShowRunSummaryPopup(const QString& text, int appearMs, int stayMs,
                                     int disappearMs) {
    if (announcer_->Announced() > 0) {
        announcer_->Flush();
        return;
    }
    // Everything came within the last few seconds: the summary tells it all at once.
    announcer_->CancelBatch();
    ShowPopup(text, appearMs, stayMs, disappearMs);
}

void CMainFrame::ShowPopup(const QString& text, int appearMs, int stayMs, int disappearMs) {
    // The update run announces its result whatever the settings say; a user who has switched
    // popups off has asked not to be interrupted by them.
    if (!core_.Store.ShowPopUps) {
        return;
    }
    if (core_.Store.DesktopNotifications &&
        announcer_->AnnounceOnDesktop(text, Text(20011, "Anzeigen"))) {
        return;
    }
    notifier_->Show(text, 1, appearMs, stayMs, disappearMs, 1);
}

void CMainFrame::HideToTray() {
    if (!tray_) {
        showMinimized();
        return;
    }
    if (!InTray()) {
        placeBeforeTray_ = feedTree_->CurrentPlace();
        articleBeforeTray_ = ArticleList()->ShownArticle();
    }
    // Hidden, the root is shown: the update runs may then bring news to every feed.
    SaveState();
    // The window manager forgets a hidden window's maximised state; it is given back on show.
    maximisedWhenHidden_ = isMaximized();
    hide();
    inTray_ = true;
}

void CMainFrame::ShowFromTray() {
    feedTree_->RebuildTree();
    // Back where the user was: the feed read from its file again, with what the update runs
    // brought meanwhile, and the article that was open.
    if (placeBeforeTray_ && feedTree_->ReturnTo(*placeBeforeTray_) && articleBeforeTray_) {
        ArticleList()->ReturnToArticle(*articleBeforeTray_);
    }
    placeBeforeTray_.reset();
    articleBeforeTray_.reset();
    if (windowShown_ && maximisedWhenHidden_) {
        showMaximized();
    } else if (windowShown_) {
        show();
    } else {
        ShowAtStart(false);  // started hidden: the first showing takes the saved placement
    }
    raise();
    activateWindow();
    windowShown_ = true;
    inTray_ = false;
    if (tray_) {
        tray_->ShowProgramIcon();
    }
}

void CMainFrame::BringToFront() {
    if (InTray() || !windowShown_) {
        ShowFromTray();
        return;
    }
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    raise();
    activateWindow();
}

}  // namespace kestrova
