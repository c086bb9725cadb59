#include "gui/settings/general_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/app/app_core.h"
#include "core/app/autostart_entry.h"
#include "core/lang/language_choice.h"
#include "core/lang/load_text.h"
#include "gui/desktop/window_placement.h"
#include "gui/widgets/dialog_layout.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/skin_check_box.h"
#include "gui/widgets/window_translation.h"

namespace kestrova {
namespace {

CSkinCheckBox* CheckBox(QWidget* parent, int id, const char* text) {
    auto* box = new CSkinCheckBox(QString::fromUtf8(text), parent);
    box->setProperty(kControlIdProperty, id);
    return box;
}

}  // namespace

CDlgGeneral::CDlgGeneral(CAppCore& core, QWidget* parent)
    : QWidget(parent),
      core_(core),
      popUps_(CheckBox(this, kPopUpsId, "Auf neue Artikel durch PopUps aufmerksam machen")),
      minimized_(CheckBox(this, kMinimizedId, "Kestrova immer minimiert starten")),
      autoStart_(CheckBox(this, kAutoStartId, "Kestrova bei jeder Anmeldung ausführen")),
      language_(new QComboBox(this)) {
    setObjectName("GeneralPage");

    QGroupBox* settingsBox = SettingsGroupBox(this, kSettingsBoxId, "Allgemeine Einstellungen");
    auto* settingsLayout = new QVBoxLayout(settingsBox);
    settingsLayout->setContentsMargins(HorizontalUnits(this, 18), VerticalUnits(this, 8),
                                       HorizontalUnits(this, 10), VerticalUnits(this, 8));
    settingsLayout->setSpacing(VerticalUnits(this, 4));
    settingsLayout->addWidget(popUps_);
    CSkinCheckBox* desktopNotifications =
        CheckBox(this, kDesktopNotificationsId,
                 "Dafür die Benachrichtigungen des Desktops statt des PopUp-Fensters verwenden");
    settingsLayout->addWidget(desktopNotifications);
    // Where the compositor places every window, the popup cannot rise at the screen's corner:
    // the box is then fixed on, and the note says why.
    const bool ownPopup = WindowsPlaceThemselves();
    if (!ownPopup) {
        auto* note = new QLabel(
            QString::fromUtf8("Unter Wayland kann sich das PopUp-Fenster nicht selbst an den "
                              "Bildschirmrand setzen; Kestrova verwendet dort immer die "
                              "Benachrichtigungen des Desktops."),
            settingsBox);
        note->setProperty(kControlIdProperty, kWaylandNoteId);
        note->setObjectName("WaylandPopupNote");
        note->setWordWrap(true);
        settingsLayout->addWidget(note);
    }
    settingsLayout->addWidget(minimized_);
    settingsLayout->addWidget(autoStart_);

    QGroupBox* languageBox = SettingsGroupBox(this, kLanguageBoxId, "Kestrova Sprache");
    auto* languageLabel = new QLabel(QString::fromUtf8("Sprache wählen:"), languageBox);
    languageLabel->setProperty(kControlIdProperty, kLanguageLabelId);
    languageLabel->setBuddy(language_);
    language_->setProperty(kControlIdProperty, kLanguageId);
    language_->setMaxVisibleItems(10);
    auto* languageLayout = new QVBoxLayout(languageBox);
    languageLayout->setContentsMargins(HorizontalUnits(this, 18), VerticalUnits(this, 8),
                                       HorizontalUnits(this, 12), VerticalUnits(this, 10));
    languageLayout->setSpacing(VerticalUnits(this, 4));
    languageLayout->addWidget(languageLabel);
    languageLayout->addWidget(language_);

    PlaceBoxColumn(this, {settingsBox, languageBox}, 29, 20, 11);

    TranslateWindow(this, kSection);

    CConfig& store = core_.Store;
    // The box says whether the program really starts at login: a setting that no entry
    // backs (as on a fresh installation) shows as off until the user switches it on.
    store.AutoStart = store.AutoStart && AutostartEntryExists();
    popUps_->setChecked(store.ShowPopUps);
    autoStart_->setChecked(store.AutoStart);
    minimized_->setChecked(store.ShowMinimze);
    desktopNotifications->setChecked(store.DesktopNotifications || !ownPopup);
    // Stored on every change of the box, not only on a click: voice control and switch access
    // toggle it through its accessibility action, which clicks nothing.
    connect(desktopNotifications, &QCheckBox::toggled, this, [this](bool checked) {
        core_.Store.DesktopNotifications = checked;
        emit SettingsChanged();
    });
    // The desktop's notifications stand in for the popup, so they need popups on.
    desktopNotifications->setEnabled(store.ShowPopUps && ownPopup);
    connect(popUps_, &QCheckBox::toggled, this,
            [this, desktopNotifications, ownPopup](bool checked) {
                core_.Store.ShowPopUps = checked;
                desktopNotifications->setEnabled(checked && ownPopup);
                emit SettingsChanged();
            });
    connect(minimized_, &QCheckBox::toggled, this, [this](bool checked) {
        core_.Store.ShowMinimze = checked;
        emit SettingsChanged();
    });
    connect(autoStart_, &QCheckBox::toggled, this, &CDlgGeneral::OnAutoStartClicked);

    FillLanguageList();
    connect(language_, &QComboBox::activated, this, &CDlgGeneral::OnLanguageChosen);
}

void CDlgGeneral::OnAutoStartClicked(bool checked) {
    SetAutostart(checked, core_.ChosenDataDirectory);
    // Whatever could be written or removed, the box and the setting say what is in place.
    const bool inPlace = AutostartEntryExists();
    core_.Store.AutoStart = inPlace;
    const QSignalBlocker quiet(autoStart_);  // showing what is in place is no new request
    autoStart_->setChecked(inPlace);
    emit SettingsChanged();
}

void CDlgGeneral::FillLanguageList() {
    for (const LanguageFileEntry& entry : ListLanguageFiles(core_.LanguageFolder)) {
        if (!entry.Info.LanguageLocal.empty() && !entry.Path.empty()) {
            languageNames_.push_back(entry.Info.LanguageLocal);
            languagePaths_.push_back(entry.Path);
        }
    }
    const std::shared_ptr<const LanguageFile> current = CurrentLanguage();
    const std::string inUse = current ? current->Info().LanguageLocal : std::string();
    for (std::size_t i = 0; i < languageNames_.size(); ++i) {
        language_->addItem(ToQString(languageNames_[i]));
        if (!inUse.empty() && languageNames_[i] == inUse) {
            languageIndex_ = static_cast<int>(i);
        }
    }
    language_->setCurrentIndex(languageIndex_ >= 0 ? languageIndex_ : 0);
}

void CDlgGeneral::OnLanguageChosen(int index) {
    if (index < 0 || index == languageIndex_ || index >= static_cast<int>(languagePaths_.size())) {
        return;
    }
    languageIndex_ = index;
    const std::string& path = languagePaths_[static_cast<std::size_t>(index)];
    SetCurrentLanguage(LoadLanguageFile(path));
    core_.LanguagePath = path;
    emit LanguageChanged();
    // The full path, which the next start loads again.
    QSettings().setValue("Language", ToQString(path));
}

}  // namespace kestrova
