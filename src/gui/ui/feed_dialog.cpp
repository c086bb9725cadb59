#include "gui/ui/feed_dialog.h"

#include <QClipboard>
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

#include "core/fetch/url_check.h"
#include "core/lang/text_format.h"
#include "core/model/text_caps.h"
#include "core/model/text_utils.h"
#include "core/model/utf8.h"
#include "gui/ui/dialog_layout.h"
#include "gui/ui/feed_discovery_prompt.h"
#include "gui/ui/qt_text.h"
#include "gui/ui/window_translation.h"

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
      status_(new QLabel(this)) {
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

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addWidget(name_);
    layout->addSpacing(fontMetrics().height());
    layout->addWidget(urlLabel);
    layout->addWidget(url_);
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
    if (!editMode_) {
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
// a name left empty becomes the chosen feed's title. When nothing is found the address is
// taken as typed, so that a feed that is down right now can still be added.
bool CDlgNewFeed::ResolveFeedAddress() {
    const std::string url(Trim(Url()));
    if (editMode_ || !IsValidFeedUrl(url)) {
        return true;
    }
    ShowSearching(url);
    const std::optional<DiscoveryResult> search = DiscoverFeedsWhileWaiting(
        url, std::clamp(config_.TimeOut.load(), 1, kMaxSearchSeconds), searchCancelled_);
    ShowSearchEnded();
    if (!search) {
        return false;
    }
    const DiscoveryResult& found = *search;
    if (found.Feeds.empty()) {
        return true;
    }
    std::size_t choice = 0;
    // A feed found only by trying the site's usual places may be another than the one meant.
    if (found.Feeds.size() > 1 || found.Guessed) {
        const std::optional<std::size_t> chosen =
            ChooseDiscoveredFeed(this, found.Feeds, found.Guessed);
        if (!chosen) {
            return false;
        }
        choice = *chosen;
    }
    const DiscoveredFeed& feed = found.Feeds[choice];
    if (!found.AddressIsFeed) {
        url_->setText(ToQString(feed.Url));
    }
    if (std::string(Trim(Name())).empty() && !feed.Title.empty()) {
        // The title as the feed gives it: only the article file's name is made safe.
        name_->setText(ToQString(CleanName(feed.Title)));
    }
    return true;
}

void CDlgNewFeed::ShowSearching(const std::string& url) {
    searching_ = true;
    searchCancelled_ = false;
    status_->setText(ToQString(FormatLoadedText(13102, "Suche nach Feeds unter %s ...", {url})));
    status_->show();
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
    unsetCursor();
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
    // The local checks first: what would be refused anyway is refused without going online.
    const bool nameGiven = !Trim(Name()).empty();
    const bool goOnline = nameGiven ? CheckFeedEntry(config_, programDirectory_, editContext_,
                                                     Name(), Url()) == FeedEntryProblem::None
                                    : IsValidFeedUrl(std::string(Trim(Url())));
    if (goOnline && !ResolveFeedAddress()) {
        return;
    }
    const FeedEntryProblem problem =
        CheckFeedEntry(config_, programDirectory_, editContext_, Name(), Url());
    if (problem != FeedEntryProblem::None) {
        QMessageBox::information(this, Text(11001, "Kestrova"),
                                 ToQString(FeedEntryProblemText(problem)));
        return;
    }
    QDialog::accept();
}

}  // namespace kestrova
