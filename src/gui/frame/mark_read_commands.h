#pragma once

#include <QObject>
#include <cstdint>
#include <vector>

namespace kestrova {

class CAppCore;
class CDlgLeftTree;
class CViewRight1;
class UndoCommands;
struct MarkedFeed;

// Marks the selected feed, the selected group or every feed read: the store files through
// the core (under the article files' lock, so an update running meanwhile loses nothing),
// the unread counts and labels in the tree, and the list on screen.
class MarkReadCommands : public QObject {
    Q_OBJECT

  public:
    MarkReadCommands(CAppCore& core, CDlgLeftTree& tree, CViewRight1& list, QObject* parent);

    void MarkSelectedFeedRead();
    void MarkSelectedGroupRead();
    void MarkEverythingRead();
    // Where each marking is offered to be taken back.
    void SetUndo(UndoCommands* undo) { undo_ = undo; }
    // More unread articles than this at once are marked only after a question.
    static constexpr std::uint64_t kAskAbove = 100;

  signals:
    // "N Artikel als gelesen markiert." for the status bar.
    void StatusText(const QString& text);

  private:
    // `group` -1: every group; `feed` -1: the whole group.
    void Mark(std::int32_t group, std::int32_t feed);
    // Asks before `count` articles are marked, unless the user said not to ask again.
    bool ConfirmBulk(std::uint64_t count);
    // The articles of the marking unread again, in the files, the counts and on screen.
    void TakeBack(const std::vector<MarkedFeed>& marked);
    void RefreshFeedTexts(std::int32_t group);

    CAppCore& core_;
    CDlgLeftTree& tree_;
    CViewRight1& list_;
    UndoCommands* undo_ = nullptr;
};

}  // namespace kestrova
