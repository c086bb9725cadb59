#pragma once

#include <QWidget>

class QToolButton;

namespace kestrova {

// The settings tab of the navigation pane: one big button for each settings page. The
// buttons follow the pane's width and keep their places from the top.
class CDlgLeftList : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kSection = 4;
    static constexpr int kGeneralId = 1012;
    static constexpr int kDesignId = 1047;
    static constexpr int kSchedulerId = 1048;

    explicit CDlgLeftList(QWidget* parent = nullptr);

    // The button with this control identifier; null for an unknown one.
    QToolButton* Button(int controlId) const;

  signals:
    // A button asks for client pane 21 (general), 22 (scheduler) or 23 (design).
    void PaneRequested(int pane);

  private:
    QToolButton* AddButton(int controlId, const QString& text, const QIcon& icon, int pane);
};

}  // namespace kestrova
