#pragma once

#include <QWidget>

class QComboBox;

namespace kestrova {

class CColorButton;
class CColorPicker;
class CColorizedThemeOffice2003;
class CConfig;

// The design page: the background and effect colours of the theme, each on a picker with a
// button of standard colours, and the ready-made colour schemes. A new colour is stored and
// shown on the whole program at once.
class CDlgStyleChanger : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kSection = 2;
    static constexpr int kBackgroundBoxId = 1010;
    static constexpr int kBackgroundButtonId = 1008;
    static constexpr int kBackgroundPickerId = 30013;
    static constexpr int kEffectBoxId = 1011;
    static constexpr int kEffectButtonId = 1009;
    static constexpr int kEffectPickerId = 30015;
    static constexpr int kSchemeLabelId = 1014;
    static constexpr int kSchemeId = 1012;

    CDlgStyleChanger(CConfig& store, CColorizedThemeOffice2003& theme, QWidget* parent = nullptr);

    // Names the ready-made schemes in the current language; the controls of the page's section
    // are translated by TranslateWindow.
    void Retranslate();

  signals:
    // The colours in the store changed.
    void SettingsChanged();

  private:
    QWidget* ColorGroup(int boxId, const char* title, CColorButton* button, CColorPicker* picker);
    // Shows the pickers' colours on their buttons, stores them and recolours the program.
    void TakePickerColors();
    void OnColorChosen(CColorPicker* picker, const QColor& color);
    void OnCustomColorRequested(CColorPicker* picker);
    void OnSchemeChosen(int index);
    // The scheme box names the scheme whose colours are in use, and none for colours of
    // the user's own.
    void ShowSchemeInUse();

    CConfig& store_;
    CColorizedThemeOffice2003& theme_;
    CColorButton* backgroundButton_;
    CColorPicker* backgroundPicker_;
    CColorButton* effectButton_;
    CColorPicker* effectPicker_;
    QComboBox* scheme_;
};

}  // namespace kestrova
