#include "gui/dialogs/feed_dialog.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/fetch/url_check.h"
#include "core/lang/text_format.h"
#include "core/model/text_caps.h"
#include "core/model/text_utils.h"
#include "core/model/utf8.h"
#include "gui/dialogs/feed_discovery_prompt.h"
#include "gui/widgets/dialog_layout.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/window_translation.h"

namespace kestrova {
namespace {

// Only Cancel can be used while the dialog searches, so the search gets less time than a
// download may take in the background.
constexpr int kMaxSearchSeconds = 15;

}  // namespace

QString SharedStoreFileText() {
    return ToQString(FeedEntryProblemText(FeedEntryProblem::SharedStoreFile));
}

CDlgNewFeed::CDlgNewFeed(const CConfig& config, std::string programDirectory,
                         FeedPosition editContext, QWidget* parent)
    : QDialog(parent),
      config_(config),
      programDirectory_(std::move(programDirectory)),
      editContext_(editContext),
      name_(new QLineEdit(this)),
      url_(new QLineEdit(this)),
      groupLabel_(new QLabel(this)),
      group_(new QComboBox(this)),
      status_(new QLabel(this)),
      insist_(new QPushButton(this)) {
    setProperty(kControlIdProperty, 0);
    setWindowTitle(QString::fromUtf8("Neuen RSS Feed angeben"));
    setSizeGripEnabled(false);

    auto* nameLabel = new QLabel(
        QString::fromUtf8("Bitte geben Sie den Anzeigenamen für den RSS Feed an:"), this);
    nameLabel->setProperty(kControlIdProperty, kNameLabelId);
    nameLabel->setBuddy(name_);
    name_->setProperty(kControlIdProperty, kNameId);
    auto* urlLabel =
        new QLabel(QString::fromUtf8("Bitte geben Sie den Pfad (URL) zu dem RSS Feed an:"), this);
    urlLabel->setProperty(kControlIdProperty, kUrlLabelId);
    urlLabel->setBuddy(url_);
    url_->setProperty(kControlIdProperty, kUrlId);

    groupLabel_->setBuddy(group_);
    group_->setObjectName("FeedGroup");
    groupLabel_->hide();
    group_->hide();

    QHBoxLayout* buttons = OkCancelRow(this, kOkId, kCancelId);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        const int id = button->property(kControlIdProperty).toInt();
        if (id == kOkId) {
            ok_ = button;
        } else if (id == kCancelId) {
            cancel_ = button;
        }
    }
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    status_->hide();
    // Never the default button: Return after mending the address checks it again.
    insist_->setAutoDefault(false);
    insist_->hide();
    buttons->insertWidget(0, insist_);
    connect(insist_, &QPushButton::clicked, this, [this] {
        insisting_ = true;
        accept();
    });
    // What the refusal said is about the address as it was.
    connect(url_, &QLineEdit::textEdited, this, &CDlgNewFeed::HideRefusal);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addWidget(name_);
    layout->addSpacing(fontMetrics().height());
    layout->addWidget(urlLabel);
    layout->addWidget(url_);
    layout->addWidget(groupLabel_);
    layout->addWidget(group_);
    layout->addWidget(status_);
    layout->addStretch();
    layout->addSpacing(fontMetrics().height());
    layout->addLayout(buttons);

    resize(HorizontalUnits(this, 223), sizeHint().height());
}

void CDlgNewFeed::SetName(const std::string& name) {
    name_->setText(ToQString(name));
}

void CDlgNewFeed::SetUrl(const std::string& url) {
    url_->setText(ToQString(url));
}

void CDlgNewFeed::SetCaption(const QString& caption) {
    caption_ = caption;
}

void CDlgNewFeed::SetEditMode(bool editMode) {
    editMode_ = editMode;
}

std::string CDlgNewFeed::Name() const {
    // Cleaned here, where the name enters: the check and the store see the same name.
    return CleanName(FromQString(name_->text()));
}

std::string CDlgNewFeed::Url() const {
    return FromQString(url_->text());
}

std::int32_t CDlgNewFeed::Group() const {
    return !group_->isHidden() && group_->currentIndex() >= 0 ? group_->currentData().toInt()
                                                              : editContext_.Group;
}

FeedPosition CDlgNewFeed::CheckContext() const {
    const std::int32_t group = Group();
    return group == editContext_.Group ? editContext_ : FeedPosition{group, -1};
}

void CDlgNewFeed::FillGroups() {
    if (editContext_.Group < 0 || editContext_.Group >= config_.GroupCount()) {
        return;
    }
    groupLabel_->setText(Text(20156, "Gruppe :"));
    for (std::int32_t g = 0; g < config_.GroupCount(); ++g) {
        const CRSSConfig& group = config_.Group(g);
        if (group.Deleted == 0) {
            group_->addItem(ToQString(group.Name), g);
        }
    }
    group_->setCurrentIndex(group_->findData(editContext_.Group));
    groupLabel_->show();
    group_->show();
}

void CDlgNewFeed::showEvent(QShowEvent* event) {
    // Presets arrive between construction and showing, so the dialog is set up only now.
    if (!initialised_) {
        initialised_ = true;
        Initialise();
    }
    QDialog::showEvent(event);
}

void CDlgNewFeed::Initialise() {
    TranslateWindow(this, kSection);
    if (editMode_) {
        FillGroups();
    } else {
        OfferClipboardUrl();
    }
    if (!caption_.isEmpty()) {
        setWindowTitle(caption_);
    }
}

// A feed address is usually copied from a web page just before the dialog is opened. The whole
// copied text is taken, words around the address included, so that the user sees what arrived.
void CDlgNewFeed::OfferClipboardUrl() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const std::string copied =
        clipboard ? Utf8Prefix(FromQString(clipboard->text()), kMaxClipboardCharacters)
                  : std::string();
    if (copied.find("http://") != std::string::npos) {
        url_->setText(ToQString(copied));
    } else if (url_->text().isEmpty()) {
        url_->setText(QString::fromUtf8("http://"));
    }
}

// A new feed's address may be that of a web page: its feeds are looked up and offered, and
// a name left empty becomes the chosen feed's title. An address that cannot be read, or a page
// that is no feed and names none, is refused with the reason; the user may add it anyway,
// for a feed that is down right now or one only an update can read.
bool CDlgNewFeed::ResolveFeedAddress() {
    const std::string typed(Trim(Url()));
    ShowSearching(typed);
    const std::optional<DiscoveryResult> search =
        DiscoverFeedsWhileWaiting(typed, std::clamp(config_.TimeOut.load(), 1, kMaxSearchSeconds),
                                  searchCancelled_, [this](const QString& step) {
                                      if (searching_) {
                                          status_->setText(step);
                                          GrowToFitText();
                                      }
                                  });
    ShowSearchEnded();
    if (!search) {
        return false;
    }
    const DiscoveryResult& found = *search;
    if (found.Address != typed) {
        // The scheme that answered, so that what is added is what was read.
        url_->setText(ToQString(found.Address));
    }
    if (found.Feeds.empty()) {
        ShowRefusal(DiscoveryProblemText(found));
        return false;
    }
    std::size_t choice = 0;
    // A feed found only by trying the site's usual places may be another than the one meant.
    if (found.Feeds.size() > 1 || found.Guessed) {
        const std::optional<std::size_t> chosen =
            ChooseDiscoveredFeed(this, found.Feeds, found.Guessed);
        if (!chosen) {
            if (found.Guessed) {
                // None of the site's other feeds was the one meant: the page itself is what is
                // left, and it may be added all the same.
                DiscoveryResult page = found;
                page.Feeds.clear();
                ShowRefusal(DiscoveryProblemText(page));
            }
            return false;
        }
        choice = *chosen;
    }
    const DiscoveredFeed& feed = found.Feeds[choice];
    if (RefuseSubscribed(feed.Url)) {
        return false;
    }
    if (!found.AddressIsFeed) {
        url_->setText(ToQString(feed.Url));
    }
    if (std::string(Trim(Name())).empty() && !feed.Title.empty()) {
        // The title as the feed gives it: only the article file's name is made safe.
        name_->setText(ToQString(CleanName(feed.Title)));
    }
    return true;
}

std::string CDlgNewFeed::CompletedUrl() const {
    // A valid address stays exactly as typed, spaces included.
    const std::vector<std::string> addresses = AddressesToTry(std::string(Trim(Url())));
    return addresses.size() < 2 ? Url() : addresses.front();
}

bool CDlgNewFeed::RefuseSubscribed(const std::string& url) {
    if (editMode_) {
        return false;
    }
    const std::optional<FeedPosition> subscribed = FindSubscribedFeed(config_, url);
    if (!subscribed) {
        return false;
    }
    QMessageBox::information(this, Text(11001, "Kestrova"),
                             ToQString(AlreadySubscribedText(config_, *subscribed)));
    return true;
}

void CDlgNewFeed::ShowSearching(const std::string& url) {
    searching_ = true;
    searchCancelled_ = false;
    status_->setText(ToQString(DiscoveryStepText(DiscoveryStep::ReadingAddress, url)));
    status_->show();
    GrowToFitText();
    name_->setEnabled(false);
    url_->setEnabled(false);
    ok_->setEnabled(false);
    // Return, Space and Escape now all mean: stop waiting.
    cancel_->setFocus();
    setCursor(Qt::BusyCursor);
}

void CDlgNewFeed::ShowSearchEnded() {
    searching_ = false;
    status_->hide();
    name_->setEnabled(true);
    url_->setEnabled(true);
    ok_->setEnabled(true);
    url_->setFocus();
    unsetCursor();
}

void CDlgNewFeed::ShowRefusal(const std::string& reason) {
    status_->setText(
        ToQString(reason) + QLatin1Char('\n') +
        Text(20146, "Prüfen Sie die Adresse, oder fügen Sie sie trotzdem als Feed hinzu."));
    status_->show();
    insist_->setText(Text(20145, "Trotzdem hinzufügen"));
    insist_->show();
    GrowToFitText();
}

void CDlgNewFeed::GrowToFitText() {
    // A window keeps its size when a wrapped text below the address gets longer: the dialog
    // grows to show all of it, never cut off under the buttons.
    layout()->activate();
    const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                     : layout()->totalSizeHint().height();
    if (needed > height()) {
        resize(width(), needed);
    }
}

void CDlgNewFeed::HideRefusal() {
    if (insist_->isVisible()) {
        insist_->hide();
        status_->hide();
    }
}

void CDlgNewFeed::reject() {
    if (searching_) {
        // The search notices within a fraction of a second on its own thread; the dialog
        // closes now and the OK that started the search then ends without a result.
        searchCancelled_ = true;
    }
    QDialog::reject();
}

void CDlgNewFeed::accept() {
    if (searching_) {
        return;
    }
    const bool insisted = std::exchange(insisting_, false);
    HideRefusal();
    // The local checks first: what would be refused anyway is refused without going online.
    const std::string address = CompletedUrl();
    const bool nameGiven = !Trim(Name()).empty();
    const bool validAddress = IsValidFeedUrl(address);
    const bool goOnline = !editMode_ && !insisted &&
                          (nameGiven ? CheckFeedEntry(config_, programDirectory_, CheckContext(),
                                                      Name(), address) == FeedEntryProblem::None
                                     : validAddress);
    if (validAddress && RefuseSubscribed(address)) {
        return;
    }
    if (goOnline && !ResolveFeedAddress()) {
        return;
    }
    // An address typed without a scheme is stored with the one that was tried first.
    if (const std::string completed = CompletedUrl(); completed != Url()) {
        url_->setText(ToQString(completed));
    }
    const FeedEntryProblem problem =
        CheckFeedEntry(config_, programDirectory_, CheckContext(), Name(), Url());
    if (problem != FeedEntryProblem::None) {
        QMessageBox::information(this, Text(11001, "Kestrova"),
                                 ToQString(FeedEntryProblemText(problem)));
        return;
    }
    QDialog::accept();
}

}  // namespace kestrova
