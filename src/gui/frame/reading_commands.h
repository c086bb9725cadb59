#pragma once

#include <QObject>

class QAction;

namespace kestrova {

class CAppCore;
class CMainFrame;
class MarkReadCommands;
class PaneCycle;
class PaneSizeCommands;
class UndoCommands;

// The commands for reading with the keyboard and in bulk: next and previous unread article
// across feeds, paging with Space, opening the article's link, the search field, marking a
// feed, a group or everything read, and the shortcut list. It adds them to the window's
// menus and the tree's context menus and gives the window's commands their keys.
class ReadingCommands : public QObject {
    Q_OBJECT

  public:
    ReadingCommands(CMainFrame& frame, CAppCore& core);

    // Texts of the language now in use.
    void Retranslate();
    // Enabled states as the tree's selection allows.
    void UpdateStates();

    // Shows the next (or previous) unread article: in the list first, then in the next feed
    // with unread articles, in tree order and round past the end.
    void GoToUnread(bool forward);
    // Pages the article down; at its end, goes on to the next unread article.
    void PageOrNextUnread();

    MarkReadCommands* MarkRead() const { return markRead_; }

  private:
    void AssignKeys();
    void AddToMenus();

    CMainFrame& frame_;
    CAppCore& core_;
    MarkReadCommands* markRead_ = nullptr;
    UndoCommands* undo_ = nullptr;
    QAction* pageAction_ = nullptr;
    PaneCycle* panes_ = nullptr;
    PaneSizeCommands* paneSizes_ = nullptr;
    QAction* starAction_ = nullptr;
};

}  // namespace kestrova
