/*
 * Builds the design page. Two colour pickers, one for the background and one for the effect
 * colour, each sit under a button of standard colours, with a combo box of ready-made schemes
 * below them. Every path ends in TakePickerColors. It copies the pickers' colours to the buttons,
 * the store and the theme, then selects the scheme that matches. Scheme entries carry their
 * numbers 1 to kColorSchemeCount as item data, so their texts can be retranslated without losing
 * which scheme each one stands for. Construction and scheme choice set the pickers with false and
 * call TakePickerColors themselves. A button's choice passes true and leaves the rest to the
 * picker's ColorChanged connection.
 */
#include "gui/settings/style_changer_page.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/model/color_scheme.h"
#include "core/model/subscription_model.h"
#include "gui/settings/color_button.h"
#include "gui/settings/color_picker.h"
#include "gui/theme/office_theme.h"
#include "gui/widgets/dialog_layout.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/window_translation.h"

namespace kestrova {
namespace {

// Scheme n is named by text 20182 + n; the scheme's own name is the German one.
QString SchemeName(int number) {
    // For example, scheme 3 is named by text 20185.
    return Text(20182 + number, ColorSchemeByNumber(number).Name);
}

}  // namespace

CDlgStyleChanger::CDlgStyleChanger(CConfig& store, CColorizedThemeOffice2003& theme,
                                   QWidget* parent)
    : QWidget(parent),
      store_(store),
      theme_(theme),
      backgroundButton_(new CColorButton(QString::fromUtf8("Standardfarben"), this)),
      backgroundPicker_(new CColorPicker(this)),
      effectButton_(new CColorButton(QString::fromUtf8("Standardfarben"), this)),
      effectPicker_(new CColorPicker(this)),
      scheme_(new QComboBox(this)) {
    setObjectName("DesignPage");
    backgroundButton_->setProperty(kControlIdProperty, kBackgroundButtonId);
    backgroundPicker_->setProperty(kControlIdProperty, kBackgroundPickerId);
    effectButton_->setProperty(kControlIdProperty, kEffectButtonId);
    effectPicker_->setProperty(kControlIdProperty, kEffectPickerId);
    scheme_->setProperty(kControlIdProperty, kSchemeId);
    // With as many visible items as schemes, the list opens without a scroll bar.
    scheme_->setMaxVisibleItems(kColorSchemeCount);

    auto* colors = new QHBoxLayout;
    colors->setSpacing(HorizontalUnits(this, 8));
    colors->addWidget(
        ColorGroup(kBackgroundBoxId, "Hintergrundfarbe", backgroundButton_, backgroundPicker_));
    colors->addWidget(ColorGroup(kEffectBoxId, "Markierungsfarbe", effectButton_, effectPicker_));
    colors->addStretch();

    auto* schemeLabel = new QLabel(QString::fromUtf8("Farbschema:"), this);
    schemeLabel->setProperty(kControlIdProperty, kSchemeLabelId);
    schemeLabel->setBuddy(scheme_);
    schemeLabel->setMinimumWidth(HorizontalUnits(this, 45));
    scheme_->setFixedWidth(HorizontalUnits(this, 195));
    auto* schemeRow = new QHBoxLayout;
    schemeRow->setSpacing(HorizontalUnits(this, 7));
    schemeRow->addWidget(schemeLabel);
    schemeRow->addWidget(scheme_);
    schemeRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(HorizontalUnits(this, 19), VerticalUnits(this, 14), 0, 0);
    layout->setSpacing(VerticalUnits(this, 8));
    layout->addLayout(colors);
    layout->addLayout(schemeRow);
    layout->addStretch();

    TranslateWindow(this, kSection);

    // The pickers start from the stored colours. TakePickerColors then brings buttons and theme in
    // line before any signal is connected, so nothing outside can receive a SettingsChanged from
    // here.
    backgroundPicker_->SetColor(ToQColor(store_.ColorBackground), false);
    effectPicker_->SetColor(ToQColor(store_.ColorEffect), false);
    TakePickerColors();
    for (int number = 1; number <= kColorSchemeCount; ++number) {
        scheme_->addItem(SchemeName(number), number);
    }
    // Called again because TakePickerColors ran while the box was still empty and left it with no
    // entry selected.
    ShowSchemeInUse();
    Retranslate();

    for (CColorPicker* picker : {backgroundPicker_, effectPicker_}) {
        connect(picker, &CColorPicker::ColorChanged, this, &CDlgStyleChanger::TakePickerColors);
    }
    connect(backgroundButton_, &CColorButton::ColorChosen, this,
            [this](const QColor& color) { OnColorChosen(backgroundPicker_, color); });
    connect(effectButton_, &CColorButton::ColorChosen, this,
            [this](const QColor& color) { OnColorChosen(effectPicker_, color); });
    connect(backgroundButton_, &CColorButton::CustomColorRequested, this,
            [this] { OnCustomColorRequested(backgroundPicker_); });
    connect(effectButton_, &CColorButton::CustomColorRequested, this,
            [this] { OnCustomColorRequested(effectPicker_); });
    // activated fires only on the user's choice, so setCurrentIndex in ShowSchemeInUse never leads
    // back into OnSchemeChosen.
    connect(scheme_, &QComboBox::activated, this, &CDlgStyleChanger::OnSchemeChosen);
}

void CDlgStyleChanger::Retranslate() {
    backgroundPicker_->setAccessibleName(Text(22107, "Hintergrundfarbe"));
    effectPicker_->setAccessibleName(Text(22108, "Markierungsfarbe"));
    for (int index = 0; index < scheme_->count(); ++index) {
        // The item data, not the old text, gives the scheme number, so this works in any language.
        scheme_->setItemText(index, SchemeName(scheme_->itemData(index).toInt()));
    }
}

QWidget* CDlgStyleChanger::ColorGroup(int boxId, const char* title, CColorButton* button,
                                      CColorPicker* picker) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    box->setProperty(kControlIdProperty, boxId);
    box->setFixedSize(HorizontalUnits(this, 119), VerticalUnits(this, 142));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(HorizontalUnits(this, 8), VerticalUnits(this, 7),
                               HorizontalUnits(this, 8), VerticalUnits(this, 7));
    layout->setSpacing(VerticalUnits(this, 4));
    layout->addWidget(button);
    // The stretch factor gives the picker all the box's height left under the button.
    layout->addWidget(picker, 1);
    return box;
}

void CDlgStyleChanger::TakePickerColors() {
    const QColor background = backgroundPicker_->Color();
    const QColor effect = effectPicker_->Color();
    backgroundButton_->SetColor(background);
    effectButton_->SetColor(effect);
    const std::uint32_t newBackground = FromQColor(background);
    const std::uint32_t newEffect = FromQColor(effect);
    // Worked out before the store is overwritten. Re-choosing a scheme whose colours are already
    // in use, or the call during construction, emits nothing.
    const bool changed = store_.ColorBackground != newBackground || store_.ColorEffect != newEffect;
    store_.ColorBackground = newBackground;
    store_.ColorEffect = newEffect;
    if (theme_.Background() != newBackground || theme_.Effect() != newEffect) {
        theme_.SetColors(newBackground, newEffect);
    }
    // Runs after the store is updated, because the match is made against the store's colours.
    ShowSchemeInUse();
    if (changed) {
        emit SettingsChanged();
    }
}

void CDlgStyleChanger::ShowSchemeInUse() {
    // Only the colours are stored, so they alone tell which scheme is in use after a start.
    int inUse = -1;
    for (int index = 0; index < scheme_->count(); ++index) {
        const ColorScheme scheme = ColorSchemeByNumber(scheme_->itemData(index).toInt());
        // If two schemes had the same colours, the first one in the list would be shown.
        if (scheme.Background == store_.ColorBackground && scheme.Effect == store_.ColorEffect) {
            inUse = index;
            break;
        }
    }
    scheme_->setCurrentIndex(inUse);
}

void CDlgStyleChanger::OnColorChosen(CColorPicker* picker, const QColor& color) {
    // An invalid colour means nothing was chosen, and the picker keeps its colour.
    if (color.isValid()) {
        picker->SetColor(color, true);
    }
}

void CDlgStyleChanger::OnCustomColorRequested(CColorPicker* picker) {
    // The dialog is modal and opens on the picker's current colour.
    const QColor color = QColorDialog::getColor(picker->Color(), this);
    OnColorChosen(picker, color);  // a cancelled dialog gives an invalid colour
}

void CDlgStyleChanger::OnSchemeChosen(int index) {
    const int number = scheme_->itemData(index).toInt();
    // Item data missing for index -1 reads as 0, so that case returns here.
    if (number < 1 || number > kColorSchemeCount) {
        return;
    }
    const ColorScheme scheme = ColorSchemeByNumber(number);
    // Both pickers are set quietly and then taken together, so both colours are stored and the
    // theme is recoloured by a single TakePickerColors.
    backgroundPicker_->SetColor(ToQColor(scheme.Background), false);
    effectPicker_->SetColor(ToQColor(scheme.Effect), false);
    TakePickerColors();
}

}  // namespace kestrova
