#include "gui/article/browser_bar.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QWebEnginePage>
#include <utility>

#include "gui/article/browser_view.h"
#include "gui/article/generated_pages.h"
#include "gui/widgets/command_ids.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

struct BarButton {
    int Command;
    long TextId;
    const char* Fallback;
    const char* IconName;
    // The style's own picture where the desktop has no icon theme.
    QStyle::StandardPixmap StyleIcon;
};

constexpr BarButton kButtons[] = {
    {command::BrowserBack, 20001, "Zurück", "go-previous", QStyle::SP_ArrowBack},
    {command::BrowserForward, 20002, "Vorwärts", "go-next", QStyle::SP_ArrowForward},
    {command::BrowserStop, 20003, "Abbrechen", "process-stop", QStyle::SP_BrowserStop},
    {command::BrowserRefresh, 20004, "Aktualisieren", "view-refresh", QStyle::SP_BrowserReload},
    {command::BrowserHome, 20005, "Startseite", "go-home", QStyle::SP_DirHomeIcon},
    {command::BrowserSearch, 20006, "Suchen", "edit-find", QStyle::SP_FileDialogContentsView},
    {command::BrowserPrint, 20007, "Drucken", "document-print", QStyle::SP_FileIcon},
    {command::BrowserExternal, 20008, "Im externen Browser öffnen", "web-browser",
     QStyle::SP_DriveNetIcon},
};

constexpr int kBarHeight = 27;

bool IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https");
}
constexpr int kAddressFieldWidth = 250;
// Room for the start of an address: less and the field would be of no use.
constexpr int kMinAddressFieldWidth = 110;

}  // namespace

CViewRightToolBar::CViewRightToolBar(CViewRight2& browser, QWidget* parent)
    : QWidget(parent), browser_(browser) {
    setObjectName("BrowserBar");
    bar_ = new QToolBar(this);
    bar_->setObjectName("IE Bar");
    bar_->setIconSize(QSize(16, 16));
    bar_->setMovable(false);
    // Pictures only: button texts would push the address field out of the bar.
    bar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const BarButton& button : kButtons) {
        QAction* action = bar_->addAction(
            QIcon::fromTheme(button.IconName, style()->standardIcon(button.StyleIcon)), QString());
        action->setData(button.Command);
        connect(action, &QAction::triggered, this, [this, id = button.Command] { Execute(id); });
        buttons_.insert(button.Command, action);
    }
    bar_->addSeparator();

    // The label and the field stand beside the tool bar, not in it: in a narrow pane the bar
    // moves buttons into its overflow menu, and the field only gets narrower.
    const QString label = Text(20009, "Adresse:");
    addressLabel_ = new QLabel(label, this);
    addressLabel_->setObjectName("AddressLabel");
    // Measured once: a longer translation later is cut rather than moving the field.
    addressLabel_->setFixedWidth(addressLabel_->fontMetrics().horizontalAdvance(label) + 5);

    addressField_ = new QComboBox(this);
    addressField_->setObjectName("AddressField");
    // The label names the field for a screen reader and takes the focus to it with its Alt key.
    addressLabel_->setBuddy(addressField_);
    addressField_->setEditable(true);
    // The field keeps exactly what was typed: no completion, and Enter adds the entry itself.
    addressField_->setCompleter(nullptr);
    addressField_->setInsertPolicy(QComboBox::NoInsert);
    // Entries may repeat; otherwise Enter on a known address would also count as choosing it.
    addressField_->setDuplicatesEnabled(true);
    addressField_->setMinimumWidth(kMinAddressFieldWidth);
    addressField_->setMaximumWidth(kAddressFieldWidth);
    addressField_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addressField_->setFocusPolicy(Qt::StrongFocus);
    // Enter is taken before the field sees it: the line edit and the combo box would each
    // report it once. The key reaches the combo box, which holds the focus and hands it to its
    // line edit directly, past any filter there; the line edit is watched for a program that
    // focuses it on its own.
    addressField_->installEventFilter(this);
    addressField_->lineEdit()->installEventFilter(this);
    connect(addressField_, &QComboBox::activated, this, &CViewRightToolBar::NavigateToChosenEntry);
    // The field shows where the browser is, as any browser's does.
    connect(&browser_, &QWebEngineView::urlChanged, this, &CViewRightToolBar::ShowAddress);
    // Back and forward are offered where the history leads somewhere: the engine's own
    // actions know that and say when it changes.
    for (const auto& [ours, engines] :
         {std::pair{command::BrowserBack, QWebEnginePage::Back},
          std::pair{command::BrowserForward, QWebEnginePage::Forward}}) {
        QAction* button = buttons_.value(ours);
        QAction* engine = browser_.pageAction(engines);
        button->setEnabled(engine->isEnabled());
        connect(engine, &QAction::enabledChanged, button, &QAction::setEnabled);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(addressLabel_);
    // The field takes the room there is up to its width; what is left stays empty behind it.
    layout->addWidget(addressField_, 1);
    layout->addStretch(0);
    setFixedHeight(kBarHeight);
    Retranslate();
}

void CViewRightToolBar::Retranslate() {
    for (const BarButton& button : kButtons) {
        const QString text = Text(button.TextId, button.Fallback);
        buttons_.value(button.Command)->setText(text);
        buttons_.value(button.Command)->setToolTip(text);
    }
    addressLabel_->setText(Text(20009, "Adresse:"));
    bar_->setWindowTitle(Text(22105, "Browserleiste"));
    bar_->setAccessibleName(bar_->windowTitle());
    addressField_->lineEdit()->setAccessibleName(Text(22106, "Adresse"));
}

void CViewRightToolBar::Execute(int commandId) {
    switch (commandId) {
        case command::BrowserBack:
            browser_.back();
            break;
        case command::BrowserForward:
            browser_.forward();
            break;
        case command::BrowserStop:
            browser_.stop();
            break;
        case command::BrowserRefresh:
            browser_.reload();
            break;
        case command::BrowserHome:
            browser_.GoHome();
            break;
        case command::BrowserSearch:
            browser_.GoSearch();
            break;
        case command::BrowserPrint:
            browser_.PrintPage();
            break;
        case command::BrowserExternal:
            OpenExternally();
            break;
        default:
            break;
    }
}

bool CViewRightToolBar::eventFilter(QObject* watched, QEvent* event) {
    const bool inField = watched == addressField_ || watched == addressField_->lineEdit();
    if (inField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            NavigateToTypedText();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CViewRightToolBar::NavigateToTypedText() {
    const QString text = addressField_->currentText();
    browser_.Navigate(text);
    addressField_->addItem(text);
    // Adding an entry must not replace what the user sees in the field.
    addressField_->setEditText(text);
}

void CViewRightToolBar::NavigateToChosenEntry(int index) {
    if (index >= 0) {
        browser_.Navigate(addressField_->itemText(index));
    }
}

void CViewRightToolBar::ShowAddress(const QUrl& url) {
    // A generated page has no address of its own worth showing; neither has an empty one.
    const bool none = CGeneratedPages::IsGenerated(url) || url.isEmpty() ||
                      url.toString() == QLatin1String("about:blank");
    // Setting the text also marks it as not typed by the user.
    addressField_->setEditText(none ? QString() : url.toString());
}

QUrl CViewRightToolBar::ExternalAddress(const QString& fieldText, bool typed,
                                        const QUrl& shownPage) {
    // An address the user typed but did not go to yet is what the user means. Only the test
    // for a web address ignores case; the address itself is handed on as typed, since paths
    // and queries may depend on it.
    const QString text = fieldText.trimmed();
    if (typed &&
        (text.contains("www", Qt::CaseInsensitive) || text.contains("http", Qt::CaseInsensitive))) {
        const QUrl url = QUrl::fromUserInput(text);
        if (IsWebAddress(url)) {
            return url;
        }
    }
    // Otherwise the page on show, or the article's link for a generated page; nothing else
    // (no file: address, no empty page) goes to the desktop.
    return IsWebAddress(shownPage) ? shownPage : QUrl();
}

void CViewRightToolBar::OpenExternally() {
    const QUrl url =
        ExternalAddress(addressField_->currentText(), addressField_->lineEdit()->isModified(),
                        browser_.AddressOnShow());
    if (!url.isEmpty()) {
        QDesktopServices::openUrl(url);
    }
}

}  // namespace kestrova
