#pragma once

#include <QCheckBox>
#include <QPixmap>

namespace kestrova {

// A check box with the program's own box pictures: twelve states, three each for normal,
// pressed, hot (under the mouse) and disabled, and in each an empty, a ticked and an
// indeterminate box.
class CSkinCheckBox : public QCheckBox {
    Q_OBJECT

  public:
    static constexpr int kImageSize = 13;
    static constexpr int kStateCount = 12;

    explicit CSkinCheckBox(const QString& text, QWidget* parent = nullptr);

    // The state whose picture the box shows now: 0..2 for unchecked, checked and
    // indeterminate, plus 3 while pressed, 6 while hot, 9 while disabled.
    int BoxState() const;

    // The picture of a state, drawn at the given device pixel ratio; states out of range
    // give the picture of state 0.
    static QPixmap BoxImage(int state, qreal devicePixelRatio = 1.0);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kestrova
