#pragma once

#include <QMap>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QToolBar;
class QUrl;

namespace kestrova {

class CViewRight2;

// The bar above the browser: back, forward, stop, refresh, home, search, print, open in the
// desktop's browser, and the address field. The field shows the address of the page on show
// (empty for a generated page) and takes the user's typing.
class CViewRightToolBar : public QWidget {
    Q_OBJECT

  public:
    CViewRightToolBar(CViewRight2& browser, QWidget* parent = nullptr);

    // Runs one of the browser commands (the bar's buttons and the main menu's Browser items).
    void Execute(int commandId);
    // Takes the tooltips and the label's text from the current language. The label keeps the
    // width measured when the bar was made.
    void Retranslate();

    QToolBar* Bar() const { return bar_; }
    QComboBox* AddressField() const { return addressField_; }
    QLabel* AddressLabel() const { return addressLabel_; }
    QAction* Button(int commandId) const { return buttons_.value(commandId); }

    // What "open in the external browser" hands to the desktop: the field's text when the user
    // `typed` it and it names a web address; else the web address of what the browser shows
    // (for a generated article page, the article's link); else nothing (an empty address).
    static QUrl ExternalAddress(const QString& fieldText, bool typed, const QUrl& shownPage);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void NavigateToTypedText();
    void NavigateToChosenEntry(int index);
    void OpenExternally();
    void ShowAddress(const QUrl& url);

    CViewRight2& browser_;
    QToolBar* bar_ = nullptr;
    QLabel* addressLabel_ = nullptr;
    QComboBox* addressField_ = nullptr;
    QMap<int, QAction*> buttons_;
};

}  // namespace kestrova
