#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kestrova {

class CViewRight2;

// The line above the browser that says an article's remote content (pictures, frames, media)
// was kept from loading, with a button that loads it for this article. Hidden otherwise.
class RemoteContentBar : public QWidget {
    Q_OBJECT

  public:
    RemoteContentBar(CViewRight2& browser, QWidget* parent = nullptr);

    QPushButton* LoadButton() const { return load_; }
    void Retranslate();

  private:
    QLabel* text_ = nullptr;
    QPushButton* load_ = nullptr;
};

}  // namespace kestrova
