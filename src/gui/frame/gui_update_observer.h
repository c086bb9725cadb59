#pragma once

#include <QPointer>

#include "core/fetch/update_observer.h"

namespace kestrova {

class CMainFrame;

// Carries the update worker's calls to the user-interface thread: each is queued to the main
// window and runs there. InTray is answered from a flag the window keeps current.
class GuiUpdateObserver : public UpdateObserver {
  public:
    explicit GuiUpdateObserver(CMainFrame* frame) : frame_(frame) {}

    void ShowProgress(const std::string& text) override;
    void ShowSummary(const std::string& text) override;
    void ShowRunProgress(int done, int total) override;
    void FeedFinished(std::int32_t group, std::uint32_t feedId, const std::string& feedName,
                      const FeedResult& result) override;
    void ShowPopup(const std::string& text, int appearMs, int stayMs, int disappearMs) override;
    void ShowNewArticlesIcon() override;
    void RefreshFeedText(std::int32_t group, std::uint32_t feedId) override;
    void NewArticlesFound(std::int32_t group, std::uint32_t feedId) override;
    bool InTray() const override;
    void RunFinished(const UpdateRequest& request, int singleResult) override;

  private:
    template <typename Call>
    void Post(Call call);

    QPointer<CMainFrame> frame_;
};

}  // namespace kestrova
