/*
 * Builds the settings navigation list: a column of three buttons, each with its icon over its
 * text, each emitting PaneRequested with its page's pane number. A trailing stretch keeps the
 * buttons at the top. Each button carries its control identifier as a property, which Button
 * searches for.
 */
#include "gui/settings/settings_list.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "gui/theme/settings_icons.h"
#include "gui/widgets/dialog_layout.h"
#include "gui/widgets/window_translation.h"

namespace kestrova {

CDlgLeftList::CDlgLeftList(QWidget* parent) : QWidget(parent) {
    setObjectName("SettingsList");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(HorizontalUnits(this, 22), VerticalUnits(this, 7),
                               HorizontalUnits(this, 22), VerticalUnits(this, 7));
    layout->setSpacing(VerticalUnits(this, 6));
    layout->addWidget(
        AddButton(kGeneralId, QString::fromUtf8("Allgemein"), GeneralSettingsIcon(), 21));
    layout->addWidget(AddButton(kDesignId, QString::fromUtf8("Design"), DesignSettingsIcon(), 23));
    layout->addWidget(
        AddButton(kSchedulerId, QString::fromUtf8("Zeitplaner"), SchedulerSettingsIcon(), 22));
    // Takes up the leftover height, so extra height opens up below the buttons instead of
    // spreading them apart.
    layout->addStretch();
    TranslateWindow(this, kSection);
}

QToolButton* CDlgLeftList::AddButton(int controlId, const QString& text, const QIcon& icon,
                                     int pane) {
    auto* button = new QToolButton(this);
    button->setProperty(kControlIdProperty, controlId);
    button->setText(text);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(VerticalUnits(this, 41));
    button->setCursor(Qt::PointingHandCursor);
    // The pane number is captured by value, so each button keeps its own number.
    connect(button, &QToolButton::clicked, this, [this, pane] { emit PaneRequested(pane); });
    return button;
}

QToolButton* CDlgLeftList::Button(int controlId) const {
    // findChildren searches all descendants, not just direct children. A button without the
    // property reads as 0 and matches no identifier.
    for (QToolButton* button : findChildren<QToolButton*>()) {
        if (button->property(kControlIdProperty).toInt() == controlId) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace kestrova
