#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kestrova {

class CViewRight1;

// The search field and the unread-only switch above the article list. Every keystroke
// filters the list at once.
class ArticleFilterBar : public QWidget {
    Q_OBJECT

  public:
    ArticleFilterBar(CViewRight1& list, QWidget* parent = nullptr);

    // Puts the cursor into the search field with its text selected (Ctrl+F).
    void FocusSearch();
    void SetUnreadOnly(bool on);
    void Retranslate();

    QLineEdit* SearchField() const { return search_; }
    QToolButton* UnreadOnlyButton() const { return unreadOnly_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Apply();

    CViewRight1& list_;
    QLineEdit* search_ = nullptr;
    QToolButton* unreadOnly_ = nullptr;
};

}  // namespace kestrova
