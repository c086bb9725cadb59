/*
 * A tool button whose drop-down menu holds a SwatchGrid of the 40 standard colours in rows of
 * eight, followed by an entry for any other colour. A click in the grid emits Chosen; the button
 * hides the menu and passes the colour on as ColorChosen. The custom entry only emits
 * CustomColorRequested. SetColor stores the colour and repaints the icon without emitting
 * anything, so the icon changes only when the owner calls it.
 */
#include "gui/settings/color_button.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

namespace kestrova {
namespace {

constexpr int kColumns = 8;
constexpr int kCell = 18;
constexpr int kMargin = 4;

// The grid of standard colours; a click chooses the colour under the mouse.
class SwatchGrid : public QWidget {
    Q_OBJECT

  public:
    explicit SwatchGrid(QWidget* parent) : QWidget(parent) {
        setMouseTracking(true);
        // Rounds up to whole rows: 40 colours give (40 + 7) / 8 = 5 rows, so the grid is 152 by 98
        // pixels.
        const int rows = (CColorButton::StandardColors().size() + kColumns - 1) / kColumns;
        setFixedSize(kColumns * kCell + 2 * kMargin, rows * kCell + 2 * kMargin);
    }

    // The colour at a point, or an invalid colour between and beside the cells.
    QColor ColorAt(const QPoint& point) const {
        const QPoint inside = point - QPoint(kMargin, kMargin);
        if (inside.x() < 0 || inside.y() < 0) {
            return {};
        }
        // A point at (50, 30) lies at (46, 26) inside the margin, which is column 2, row 1, so
        // index 10.
        const int index = inside.y() / kCell * kColumns + inside.x() / kCell;
        // The right margin gives column 8, which would otherwise wrap into the next row. The
        // bottom margin gives row 5, whose indices start past the last colour.
        if (inside.x() / kCell >= kColumns || index >= CColorButton::StandardColors().size()) {
            return {};
        }
        return CColorButton::StandardColors()[index];
    }

    // The centre of the cell of a standard colour.
    static QPoint CellCentre(int index) {
        // The inverse of ColorAt for cell centres: index 10 lies at (4 + 36 + 9, 4 + 18 + 9) =
        // (49, 31).
        return QPoint(kMargin + (index % kColumns) * kCell + kCell / 2,
                      kMargin + (index / kColumns) * kCell + kCell / 2);
    }

  signals:
    void Chosen(const QColor& color);

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QList<QColor>& colors = CColorButton::StandardColors();
        for (int index = 0; index < colors.size(); ++index) {
            const QPoint centre = CellCentre(index);
            const QRect cell(centre.x() - kCell / 2, centre.y() - kCell / 2, kCell, kCell);
            // The hover point of (-1, -1) lies in no cell, so nothing is highlighted once the
            // mouse leaves.
            if (cell.contains(hover_)) {
                painter.fillRect(cell, palette().color(QPalette::Highlight));
                painter.setPen(palette().color(QPalette::Highlight).darker(160));
                painter.drawRect(cell.adjusted(0, 0, -1, -1));
            }
            // The 3-pixel inset leaves a ring of highlight around the hovered swatch.
            const QRect swatch = cell.adjusted(3, 3, -3, -3);
            painter.fillRect(swatch, colors[index]);
            painter.setPen(QColor(128, 128, 128));
            painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Mouse tracking, set in the constructor, delivers these moves without a pressed button.
        hover_ = event->position().toPoint();
        update();
    }
    void leaveEvent(QEvent*) override {
        hover_ = QPoint(-1, -1);
        update();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The choice is made on release; a release between or beside the cells chooses nothing.
        const QColor color = ColorAt(event->position().toPoint());
        if (color.isValid()) {
            emit Chosen(color);
        }
    }

  private:
    QPoint hover_{-1, -1};
};

QIcon SwatchIcon(const QColor& color) {
    // The same 28 by 14 size as the button's icon size, so the swatch is not scaled.
    QPixmap pixmap(28, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(0, 0, 28, 14), color);
    painter.setPen(QColor(80, 80, 80));
    painter.drawRect(QRect(0, 0, 27, 13));
    return QIcon(pixmap);
}

}  // namespace

const QList<QColor>& CColorButton::StandardColors() {
    // A static local built on the first call and shared by the grid, its size and the position
    // helper; the order is row by row.
    static const QList<QColor> colors = {
        {0, 0, 0},       {153, 51, 0},    {51, 51, 0},     {0, 51, 0},      {0, 51, 102},
        {0, 0, 128},     {51, 51, 153},   {51, 51, 51},    {128, 0, 0},     {255, 102, 0},
        {128, 128, 0},   {0, 128, 0},     {0, 128, 128},   {0, 0, 255},     {102, 102, 153},
        {128, 128, 128}, {255, 0, 0},     {255, 153, 0},   {153, 204, 0},   {51, 153, 102},
        {51, 204, 204},  {51, 102, 255},  {128, 0, 128},   {153, 153, 153}, {255, 0, 255},
        {255, 204, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},   {0, 204, 255},
        {153, 51, 102},  {192, 192, 192}, {255, 153, 204}, {255, 204, 153}, {255, 255, 153},
        {204, 255, 204}, {204, 255, 255}, {153, 204, 255}, {204, 153, 255}, {255, 255, 255},
    };
    return colors;
}

QPoint CColorButton::StandardColorPosition(int index) {
    return SwatchGrid::CellCentre(index);
}

CColorButton::CColorButton(const QString& text, QWidget* parent) : QToolButton(parent) {
    setText(text);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    setIconSize(QSize(28, 14));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* menu = new QMenu(this);
    auto* grid = new SwatchGrid(menu);
    grid_ = grid;
    auto* gridAction = new QWidgetAction(menu);
    gridAction->setDefaultWidget(grid);
    menu->addAction(gridAction);
    menu->addSeparator();
    // The toolkit's own wording; language files carry no entry for it.
    customAction_ = menu->addAction(QString::fromUtf8("Weitere Farben..."));
    setMenu(menu);

    // The menu is hidden before the signal, so the owner's handler runs with the drop-down closed.
    connect(grid, &SwatchGrid::Chosen, this, [this, menu](const QColor& color) {
        menu->hide();
        emit ColorChosen(color);
    });
    connect(customAction_, &QAction::triggered, this, &CColorButton::CustomColorRequested);
    // The button starts out showing white.
    SetColor(Qt::white);
}

void CColorButton::SetColor(const QColor& color) {
    color_ = color;
    setIcon(SwatchIcon(color));
}

}  // namespace kestrova

#include "color_button.moc"
