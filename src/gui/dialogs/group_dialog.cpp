/*
 * Asks for the name of a new group, or a new name for an existing one, and refuses names the core
 * rejects. SetName and SetCaption take presets before the dialog is shown. The first showEvent
 * translates the window and only then applies the caption, so a caption replaces the translated
 * title. On OK, accept checks the cleaned name with CheckGroupEntry against the configuration, the
 * program directory and the edited group. A problem is shown in a message box and the dialog stays
 * open; only a name with no problem closes it.
 */
#include "gui/dialogs/group_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <utility>

#include "core/fetch/url_check.h"
#include "core/model/text_caps.h"
#include "gui/dialogs/feed_dialog.h"
#include "gui/widgets/dialog_layout.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/window_translation.h"

namespace kestrova {
namespace {

QString ProblemText(GroupEntryProblem problem) {
    switch (problem) {
        case GroupEntryProblem::EmptyName:
            return Text(19005, "Bitte geben Sie einen Namen für die Gruppe an.");
        case GroupEntryProblem::DuplicateName:
            return Text(19006, "Eine Gruppe mit diesem Namen existiert bereits.");
        case GroupEntryProblem::SharedStoreFile:
            return SharedStoreFileText();
        // None breaks out to the empty text; accept asks for a text only when there is a problem.
        case GroupEntryProblem::None:
            break;
    }
    return {};
}

}  // namespace

CDlgNewGroup::CDlgNewGroup(const CConfig& config, std::string programDirectory,
                           std::int32_t editGroup, QWidget* parent)
    : QDialog(parent),
      config_(config),
      programDirectory_(std::move(programDirectory)),
      editGroup_(editGroup),
      name_(new QLineEdit(this)) {
    setProperty(kControlIdProperty, 0);
    setWindowTitle(QString::fromUtf8("Neue Gruppe"));
    setSizeGripEnabled(false);

    auto* label =
        new QLabel(QString::fromUtf8("Bitte geben Sie den Namen der neuen Gruppe an:"), this);
    label->setProperty(kControlIdProperty, kNameLabelId);
    // Ties the label to the name field, so a shortcut in the label's text moves the focus there.
    label->setBuddy(name_);
    name_->setProperty(kControlIdProperty, kNameId);

    QHBoxLayout* buttons = OkCancelRow(this, kOkId, kCancelId);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(name_);
    layout->addStretch();
    layout->addSpacing(fontMetrics().height());
    layout->addLayout(buttons);

    // The width comes from HorizontalUnits; the height is what the layout needs, and the stretch
    // keeps the buttons at the bottom.
    resize(HorizontalUnits(this, 234), sizeHint().height());
}

void CDlgNewGroup::SetName(const std::string& name) {
    name_->setText(ToQString(name));
}

void CDlgNewGroup::SetCaption(const QString& caption) {
    caption_ = caption;
}

std::string CDlgNewGroup::Name() const {
    // Cleaned here, where the name enters: the check and the store see the same name.
    return CleanName(FromQString(name_->text()));
}

void CDlgNewGroup::showEvent(QShowEvent* event) {
    // Presets arrive between construction and showing, so the dialog is set up only now.
    if (!initialised_) {
        initialised_ = true;
        TranslateWindow(this, kSection);
        if (!caption_.isEmpty()) {
            setWindowTitle(caption_);
        }
    }
    QDialog::showEvent(event);
}

void CDlgNewGroup::accept() {
    // Name() is already cleaned, so the name checked here is the same one the caller reads after
    // OK.
    const GroupEntryProblem problem =
        CheckGroupEntry(config_, programDirectory_, editGroup_, Name());
    if (problem != GroupEntryProblem::None) {
        QMessageBox::information(this, Text(11001, "Kestrova"), ProblemText(problem));
        return;
    }
    QDialog::accept();
}

}  // namespace kestrova
