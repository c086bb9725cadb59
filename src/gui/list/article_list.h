#pragma once

#include <QTreeView>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/model/subscription_model.h"

class QAction;

namespace kestrova {

class ArticleListModel;
class CAppCore;
class CDlgLeftTree;
class CViewRight2;

// The list of the shown feed's articles above the browser: title and date, unread ones in
// bold. Choosing one article shows its page and marks it read; the context menu and the
// Delete key mark or delete the selected ones. Every change goes to the store's articles,
// the feed's unread count and its label in the tree at once; the tree writes the article file
// when its selection moves on.
class CViewRight1 : public QTreeView {
    Q_OBJECT

  public:
    explicit CViewRight1(CAppCore& core, QWidget* parent = nullptr);
    ~CViewRight1() override;

    void SetPartners(CDlgLeftTree* tree, CViewRight2* browser);

    // Rows afresh from the store's articles, nothing selected, no page counted as shown.
    void Refill();
    // Names the columns in the current language.
    void Retranslate();
    void Clear();
    // Rows afresh after `addedAtTop` articles came in above the store's earlier ones: the
    // current article stays current and counts as shown, its page is left alone.
    void RefillAfterNewArticles(std::size_t addedAtTop);

    void ShowSelectedArticle();
    void MarkSelected(bool unread);
    // Stars the selected articles, or takes their star away.
    void StarSelected(bool starred);
    // Stars the selection, or when every selected article is starred takes the stars away.
    void ToggleStarOfSelected();
    // Deletes the selected articles; when starred ones are among them, only after the user
    // agreed.
    void DeleteSelected();
    // Selects every row, the first one on its own first: with nothing selected before, that
    // shows the first article like a click on it would.
    void SelectAll();

    // Shows only the articles whose title or text holds the words of `query`, with
    // `unreadOnly` only unread ones; the current article stays current while it is shown.
    void SetFilter(const std::string& query, bool unreadOnly);
    // Sorts by the column's heading, as a click on it does.
    void SortByHeading(int column);
    // Selects (and so shows) the next unread article after the current row, or with
    // `forward` false the one before it; false when there is none in the list.
    bool SelectNextUnread(bool forward);
    // The first unread article from the top, or the last one from the bottom.
    bool SelectFirstUnread(bool forward);
    // Every shown article read, on screen only (the caller takes care of file and count);
    // in a list across feeds only those of `group` (every group for -1) and, when given, of
    // the feed with this ID.
    void MarkShownArticlesRead(std::int32_t group = -1,
                               std::optional<std::uint32_t> feedId = std::nullopt);
    // Takes the tree's shown list: one feed's, or one across feeds with its sources.
    void ShowCombination();
    // The selected article's link in the browser pane, or with `external` in the desktop's
    // browser.
    void OpenSelectedLink(bool external);

    int LastShownItem() const { return lastShownItem_; }
    ArticleListModel* Model() const { return model_; }
    // Only once the pane has its first real size does the list's height count as the user's.
    void RememberHeight(bool remember) { rememberHeight_ = remember; }
    QList<QAction*> MenuActions() const;
    // Offers a deletion to be taken back, with the status text that tells of it.
    std::function<void(const QString&, std::function<void()>)> OfferUndo;
    // Enables the star commands as the selection allows and names them in the current
    // language.
    void UpdateStarActions() const;

    // The widths of the columns, and whether the user set them (else they follow the width).
    QList<int> ColumnWidths() const;
    bool ColumnsSetByUser() const { return columnsSetByUser_; }

    // The article whose page is shown: the one selected row. None for no or several rows.
    std::optional<CRSSFeed> ShownArticle() const;
    // Selects this article again and shows its page, leaving its read mark as it is; false
    // when the list does not show it (any more).
    bool ReturnToArticle(const CRSSFeed& article);

  signals:
    // The user gave a column another width.
    void ColumnWidthsChanged();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void SetUp();
    // Rows rebuilt by `change`; the current article stays current and counts as shown.
    // `shift` is how far the current article moved down in the store's list meanwhile.
    void ChangeRows(const std::function<void()>& change, std::size_t shift = 0);
    void ShowOrder();
    bool SelectUnreadFrom(int start, bool forward);
    void FitColumns();
    // The widths the user gave the columns in an earlier run, if any.
    void RestoreColumns();
    void ShowArticlePage(int row);
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    // Selected rows, top to bottom.
    QList<int> SelectedRows() const;
    void SelectRow(int row);
    // The selected rows and the feed they belong to; false when no row is selected or the
    // tree's selection is not a feed.
    bool SelectionOfShownFeed(QList<int>& rows, std::int32_t& group, std::int32_t& feed) const;
    // The feed of the article in `row` (its own in a list across feeds, else the tree's), and
    // notes that the article changed so that its feed's file is written; false when the
    // feed is gone.
    bool FeedOfChangedRow(int row, std::int32_t& group, std::int32_t& feed);
    void ChangeUnreadCount(std::int32_t group, std::int32_t feed, std::int64_t delta);
    // The articles a deletion took away come back, with their stars and counts.
    void RestoreDeleted(
        const std::vector<std::size_t>& articles, const std::vector<bool>& starred,
        const std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t>& deltas);
    // Unread counts moved by `delta` per feed, each feed's label once.
    void ChangeUnreadCounts(
        const std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t>& deltas);

    CAppCore& core_;
    ArticleListModel* model_ = nullptr;
    CDlgLeftTree* tree_ = nullptr;
    CViewRight2* browser_ = nullptr;
    QAction* deleteAction_ = nullptr;
    QAction* markUnreadAction_ = nullptr;
    QAction* markReadAction_ = nullptr;
    QAction* starAction_ = nullptr;
    QAction* unstarAction_ = nullptr;
    int lastShownItem_ = -1;
    bool setUpDone_ = false;
    bool rememberHeight_ = false;
    bool fittingColumns_ = false;
    bool columnsSetByUser_ = false;
    bool changingRows_ = false;
    // Counts the lists shown: a deletion is taken back only in the list it was made in.
    std::uint64_t generation_ = 0;
};

}  // namespace kestrova
