#pragma once

#include <QDialog>
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/model/subscription_model.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace kestrova {

// The message for a name that would give two feeds one article store file; the group dialog
// shows it too.
QString SharedStoreFileText();

// Asks for the display name and address of a new feed, or edits those of an existing one.
// It only collects and checks the values; the caller puts them into the store after OK.
// Every refusal is shown in a message box and leaves the dialog open with what was typed.
class CDlgNewFeed : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kSection = 5;
    static constexpr int kNameLabelId = 1044;
    static constexpr int kNameId = 1015;
    static constexpr int kUrlLabelId = 1043;
    static constexpr int kUrlId = 1003;
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;
    // Clipboard text beyond this many characters is cut off before it is looked at.
    static constexpr std::size_t kMaxClipboardCharacters = 999;

    // `editContext` names the group the feed goes into, whose names it must not repeat, and
    // the edited feed (-1 for a new one), whose own name never counts against it.
    CDlgNewFeed(const CConfig& config, std::string programDirectory, FeedPosition editContext,
                QWidget* parent = nullptr);

    // Presets, before the dialog is shown.
    void SetName(const std::string& name);
    void SetUrl(const std::string& url);
    // Replaces the title when not empty.
    void SetCaption(const QString& caption);
    // An edited feed keeps its address: the clipboard is not offered. It may also be given
    // another group, chosen from a list of the groups.
    void SetEditMode(bool editMode);

    // The values as typed, untrimmed.
    std::string Name() const;
    std::string Url() const;
    // The group chosen for an edited feed; the edit context's group otherwise.
    std::int32_t Group() const;

  public slots:
    void accept() override;
    // Also while the feeds of a page are being searched: the search is given up.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Initialise();
    void OfferClipboardUrl();
    void FillGroups();
    // The group and feed the name is checked against: the chosen group, where the feed would
    // be a new one, when it is not the feed's own.
    FeedPosition CheckContext() const;
    // False when the address is refused (the reason is shown), the user cancelled the
    // search or the choice among several feeds, or the program is ending.
    bool ResolveFeedAddress();
    // The address to store for what was typed: one without a scheme gets https, any other
    // stays as typed.
    std::string CompletedUrl() const;
    // An address subscribed already is refused in a message naming its feed and group.
    bool RefuseSubscribed(const std::string& url);
    // While searching, only Cancel can be used and a line says what the dialog does.
    void ShowSearching(const std::string& url);
    void ShowSearchEnded();
    // The reason below the address and the button that adds the address all the same.
    void ShowRefusal(const std::string& reason);
    void HideRefusal();
    void GrowToFitText();

    const CConfig& config_;
    std::string programDirectory_;
    FeedPosition editContext_;
    QString caption_;
    bool editMode_ = false;
    bool initialised_ = false;
    QLineEdit* name_;
    QLineEdit* url_;
    QLabel* groupLabel_;
    QComboBox* group_;
    QLabel* status_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* insist_;
    bool searching_ = false;
    // The user chose to add an address that was refused: it is not read again.
    bool insisting_ = false;
    std::atomic<bool> searchCancelled_{false};
};

}  // namespace kestrova
