/*
 * Passes the update run's reports on to the main frame. Each report except InTray is wrapped in a
 * lambda and queued through Post onto the frame's thread, so the core may call these methods from
 * any thread and the frame is only touched on its own thread. Each lambda carries its own copy of
 * the frame pointer and of the values it needs. It checks the frame again when it runs, because
 * the window may be gone by then.
 */
#include "gui/frame/gui_update_observer.h"

#include <QMetaObject>

#include "core/fetch/feed_result.h"
#include "core/fetch/update_run.h"
#include "gui/desktop/system_tray.h"
#include "gui/frame/main_frame.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {

template <typename Call>
void GuiUpdateObserver::Post(Call call) {
    CMainFrame* frame = frame_.data();
    // Without a frame nothing is queued.
    if (frame != nullptr) {
        QMetaObject::invokeMethod(frame, std::move(call), Qt::QueuedConnection);
    }
}

void GuiUpdateObserver::ShowProgress(const std::string& text) {
    Post([frame = frame_, text] {
        if (frame) {
            frame->SetStatusText(ToQString(text));
        }
    });
}

void GuiUpdateObserver::ShowSummary(const std::string& text) {
    ShowProgress(text);
}

void GuiUpdateObserver::ShowRunProgress(int done, int total) {
    Post([frame = frame_, done, total] {
        if (frame) {
            frame->ShowRunProgress(done, total);
        }
    });
}

void GuiUpdateObserver::FeedFinished(std::int32_t group, std::uint32_t feedId, const std::string&,
                                     const FeedResult& result) {
    // The tree reads the result from the core, where it also finds it after a rebuild.
    RefreshFeedText(group, feedId);
    // Every finished feed gets its text refreshed. Only a successful feed with at least one new
    // article counts as a delivery, so a failure or zero new articles adds nothing.
    if (result.Succeeded() && result.NewArticles > 0) {
        Post([frame = frame_, count = result.NewArticles] {
            if (frame) {
                frame->FeedDelivered(count);
            }
        });
    }
}

void GuiUpdateObserver::ShowPopup(const std::string& text, int appearMs, int stayMs,
                                  int disappearMs) {
    Post([frame = frame_, text, appearMs, stayMs, disappearMs] {
        if (frame) {
            frame->ShowRunSummaryPopup(ToQString(text), appearMs, stayMs, disappearMs);
        }
    });
}

void GuiUpdateObserver::ShowNewArticlesIcon() {
    Post([frame = frame_] {
        // The frame may have no tray icon, so that is checked as well.
        if (frame && frame->TrayIcon()) {
            frame->TrayIcon()->ShowNewArticlesIcon();
        }
    });
}

void GuiUpdateObserver::RefreshFeedText(std::int32_t group, std::uint32_t feedId) {
    Post([frame = frame_, group, feedId] {
        if (frame) {
            frame->FeedTree()->RefreshFeedText(group, feedId);
        }
    });
}

void GuiUpdateObserver::NewArticlesFound(std::int32_t group, std::uint32_t feedId) {
    Post([frame = frame_, group, feedId] {
        if (frame) {
            frame->NoteNewArticles(group, feedId);
        }
    });
}

bool GuiUpdateObserver::InTray() const {
    // Answered at once rather than queued, because a queued call could return no value.
    const CMainFrame* frame = frame_.data();
    return frame != nullptr && frame->InTray();
}

void GuiUpdateObserver::RunFinished(const UpdateRequest& request, int singleResult) {
    Post([frame = frame_, request, singleResult] {
        if (frame) {
            frame->UpdateRunFinished(request, singleResult);
        }
    });
}

}  // namespace kestrova
