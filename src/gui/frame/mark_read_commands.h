#pragma once

#include <QObject>
#include <cstdint>

namespace kestrova {

class CAppCore;
class CDlgLeftTree;
class CViewRight1;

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

  signals:
    // "N Artikel als gelesen markiert." for the status bar.
    void StatusText(const QString& text);

  private:
    // `group` -1: every group; `feed` -1: the whole group.
    void Mark(std::int32_t group, std::int32_t feed);

    CAppCore& core_;
    CDlgLeftTree& tree_;
    CViewRight1& list_;
};

}  // namespace kestrova
