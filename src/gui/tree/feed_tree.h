#pragma once

#include <QWidget>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/app/combined_articles.h"
#include "core/model/subscription_model.h"

class QDropEvent;
class QTreeWidget;
class QTreeWidgetItem;

namespace kestrova {

class CAppCore;
struct UpdateRequest;
enum class RequestOutcome;

// An item of the tree as it can be found again after a rebuild: the root (no group), a group,
// or a feed of a group by its ID.
struct TreePlace {
    std::int32_t Group = -1;
    std::optional<std::uint32_t> FeedId;
};

// The left-hand pane: the root, the groups and their feeds with unread counts. Selecting an
// item decides what the right-hand side shows; the pane also carries the commands on groups
// and feeds.
class CDlgLeftTree : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kSection = 3;
    static constexpr int kTreeId = 1046;

    explicit CDlgLeftTree(CAppCore& core, QWidget* parent = nullptr);

    // Takes the texts of the language now in use: the pane's captions and the root's label.
    void ApplyLanguage();

    // Rebuilds every item from the store and selects what was selected before, if it is
    // still there, else the root.
    void RebuildTree();

    // (group, feed) of the selection: (-1, -1) for none or the root, (g, -1) for a group.
    void GetSelectedFeed(std::int32_t& group, std::int32_t& feed) const;

    void ShowSelection(bool force);
    // `address`, when given, stands in the dialog in place of what the clipboard offers: a
    // feed link handed over by the desktop.
    void NewFeed(const std::string& address = {});
    void NewGroup();
    void EditSelection();
    void SaveShownArticles();
    void DeleteSelection();
    void UpdateSelection();
    void UpdateSelectedFeed();
    // Hands a request to the update runner: during a run it is queued or joined, never
    // refused, and the status bar says which.
    RequestOutcome RequestRun(const UpdateRequest& request);
    // An update merged new articles into this feed's file: when it is the feed on screen, the
    // list is written back and read again, its current article and read marks kept.
    void TakeNewArticles(std::int32_t group, std::uint32_t feedId);
    // Recomputes the text of one feed's item from the store.
    void RefreshFeedText(std::int32_t group, std::uint32_t feedId);
    void StoreExpandState();
    // Writes the configuration at once, with the expanded states shown: called after every
    // change of the groups and feeds, so that a crash loses none of them.
    void SaveSubscriptions();
    // Renames a group or a feed and moves its article store files along. Holds the article
    // files' lock, so an update never merges into a file that is being moved.
    void RenameGroup(std::int32_t group, const std::string& name);
    void RenameFeed(std::int32_t group, std::int32_t feed, const std::string& desc);

    // Moves a feed into another group with its articles (MoveFeedToGroup), renaming it on the
    // way when `newName` is not empty, and its item with it; a feed shown in the list stays
    // shown. Returns its ID in the new group; says why when it stays.
    std::optional<std::uint32_t> MoveFeed(std::int32_t group, std::uint32_t feedId,
                                          std::int32_t target, const std::string& newName = {});

    // Selects a feed's item, which shows its articles; false when it is not in the tree.
    bool SelectFeed(std::int32_t group, std::uint32_t feedId);

    // Selects the root (the state every hide to the tray leaves behind).
    void SelectRoot();

    // The selected item, and selecting it again; false when it is no longer in the tree.
    TreePlace CurrentPlace() const;
    bool ReturnTo(const TreePlace& place);

    // A single-feed run has ended; shows its result.
    void SingleFeedUpdateFinished(const UpdateRequest& request, int result);

    // What the list shows beyond one feed's articles.
    enum class Combined { None, Group, Unread, Starred };
    Combined ShownCombination() const;
    // Where each article of a combined list comes from; empty for one feed's list.
    ArticleSources& ShownSources() { return shownSources_; }
    // The counts of the groups and of the unread and starred nodes, from the store's feeds.
    void RefreshTotals();
    // Stars set (+) or taken away (-) on screen.
    void ChangeStarredCount(std::int64_t delta);

    bool HasGroups() const;
    bool RootSelected() const;
    bool GroupOrFeedSelected() const;

    // Set by the article list when read marks or deletions change the shown articles.
    bool ArticlesModified = false;

    QTreeWidget* Tree() const { return tree_; }

  signals:
    // The right-hand side should show the welcome page.
    void RootShown();
    // The right-hand side should show the store's articles (empty for a group).
    void ArticlesShown();
    // The store's articles of the feed on screen were read again with `count` new ones above
    // the ones shown so far.
    void ArticlesAddedAtTop(std::size_t count);
    // The window title should read "Kestrova - text".
    void TitleChanged(const QString& text);
    // A status text for the main window.
    void StatusText(const QString& text);
    // The selection changed; command states may change with it.
    void SelectionChanged();
    // The user asked for the context menu of the root (0), a group (1) or a feed (2).
    void ContextMenuRequested(int itemKind, const QPoint& globalPosition);
    // The user opened or closed the root or a group.
    void ExpandStateChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void FeedOf(const QTreeWidgetItem* item, std::int32_t& group, std::int32_t& feed) const;
    void SaveArticlesOf(const QTreeWidgetItem* item);
    void RemoveSelectedItem(QTreeWidgetItem* item);
    QTreeWidgetItem* FeedItem(std::int32_t group, std::uint32_t feedId) const;
    // The unread count of the shown list becomes the feed's, in the store and on its item.
    void ShowUnreadOfShownList(QTreeWidgetItem* item, std::int32_t group, std::int32_t feed,
                               const std::string& desc);
    QTreeWidgetItem* GroupItem(std::int32_t group) const;
    // The feed item being dragged within the tree, if any.
    QTreeWidgetItem* DraggedFeed(const QDropEvent* event) const;
    // The group a drop at the event's position moves the dragged feed into: the group under
    // it, or the group of the feed under it; -1 where a drop does nothing (its own group too).
    std::int32_t DropTarget(const QDropEvent* event) const;
    bool HandleDragEvent(QEvent* event);
    void EditGroup(QTreeWidgetItem* item, std::int32_t group);
    void EditFeed(QTreeWidgetItem* item, std::int32_t group, std::int32_t feed);
    QString FeedText(const std::string& desc, std::uint32_t unread) const;
    // Marks a feed whose last update failed with a warning icon and gives the reason as its
    // tooltip; clears the mark after a success.
    void ShowLastResult(QTreeWidgetItem* item, std::int32_t group, std::uint32_t feedId) const;
    // "The feed ... could not be updated." with the reason; empty when it did not fail.
    QString FailureText(std::int32_t group, std::uint32_t feedId, const std::string& desc) const;

    CAppCore& core_;
    QTreeWidget* tree_;
    QTreeWidgetItem* rootItem_ = nullptr;
    QTreeWidgetItem* unreadItem_ = nullptr;
    QTreeWidgetItem* starredItem_ = nullptr;
    ArticleSources shownSources_;
    std::uint32_t starredCount_ = 0;
    QTreeWidgetItem* shownItem_ = nullptr;
    bool rebuilding_ = false;
    bool waitingForSingleFeed_ = false;
    // Shown lists whose file could not be written, by group and feed ID: shown again instead
    // of the file and written again when the feed is left, so that no mark is lost.
    std::map<std::pair<std::int32_t, std::uint32_t>, ArticleList> unsaved_;
};

}  // namespace kestrova
