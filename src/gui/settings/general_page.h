#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QComboBox;

namespace kestrova {

class CAppCore;
class CSkinCheckBox;

// The general settings page: popups, starting minimised, starting at login, and the
// language. Every control acts at once; there is nothing to confirm.
class CDlgGeneral : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kSection = 0;
    static constexpr int kSettingsBoxId = 1035;
    static constexpr int kPopUpsId = 1021;
    static constexpr int kMinimizedId = 1025;
    static constexpr int kAutoStartId = 1024;
    static constexpr int kDesktopNotificationsId = 1026;
    static constexpr int kLanguageBoxId = 1036;
    static constexpr int kLanguageLabelId = 1050;
    static constexpr int kLanguageId = 1014;

    explicit CDlgGeneral(CAppCore& core, QWidget* parent = nullptr);

  signals:
    // A setting of the page was changed in the store.
    void SettingsChanged();
    // A new language is in use; the open windows should take its texts.
    void LanguageChanged();

  private:
    void FillLanguageList();
    void OnLanguageChosen(int index);
    void OnAutoStartClicked(bool checked);

    CAppCore& core_;
    CSkinCheckBox* popUps_;
    CSkinCheckBox* minimized_;
    CSkinCheckBox* autoStart_;
    QComboBox* language_;
    std::vector<std::string> languageNames_;
    std::vector<std::string> languagePaths_;
    // The entry of the language in use; -1 when the list holds none of it.
    int languageIndex_ = -1;
};

}  // namespace kestrova
