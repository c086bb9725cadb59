/*
 * Builds the scheduler settings page: a check box that turns scheduled updates on or off, and two
 * digit-only edits for the update interval in minutes and the download time-out in seconds. Each
 * edit writes straight into an atomic setting of the core's store. The constructor fills the
 * controls from the store before it connects any signal, and sets initialised_ last, so filling
 * them stores nothing. While the user types, OnNumberTyped stores a bounded number and leaves the
 * text alone. On leaving the edit, OnNumberLeft stores the bounded number and rewrites the text to
 * match. The check box also starts or stops the core's scheduler.
 */
#include "gui/settings/scheduler_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/app/app_core.h"
#include "gui/widgets/dialog_layout.h"
#include "gui/widgets/skin_check_box.h"
#include "gui/widgets/window_translation.h"

namespace kestrova {
namespace {

QLabel* Label(QWidget* parent, int id, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setProperty(kControlIdProperty, id);
    return label;
}

// The pattern admits only ASCII digits and also admits empty text, so the edit can be cleared
// while typing.
QLineEdit* NumberEdit(QWidget* parent, int id, int widthUnits, std::int32_t maximum) {
    auto* edit = new QLineEdit(parent);
    edit->setProperty(kControlIdProperty, id);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // Enough room for leading zeros in front of the largest value, no more.
    edit->setMaxLength(QString::number(maximum).size() + 2);
    edit->setFixedWidth(HorizontalUnits(parent, widthUnits));
    return edit;
}

// The leading digits of the text as a number (none give 0), kept within 1 and `maximum`.
std::int32_t BoundedNumber(const QString& text, std::int32_t maximum) {
    // The number is 64-bit and is capped at maximum + 1 after every digit, so no run of digits can
    // overflow. With maximum 3600, "99999" is capped to 3601 after four digits, stays 3601, and is
    // clamped to 3600. Empty text or "0" gives 0, which is clamped to 1, and "12a3" stops at 'a'
    // and gives 12.
    std::int64_t number = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            break;
        }
        number = std::min<std::int64_t>(number * 10 + (c.unicode() - '0'), maximum + 1LL);
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(number, 1, maximum));
}

}  // namespace

CDlgScheduler::CDlgScheduler(CAppCore& core, QWidget* parent)
    : QWidget(parent),
      core_(core),
      schedule_(new CSkinCheckBox(QString::fromUtf8("Zeitplaner aktivieren"), this)),
      minutes_(NumberEdit(this, kMinutesId, 40, kMaxMinutes)),
      seconds_(NumberEdit(this, kSecondsId, 60, kMaxSeconds)) {
    setObjectName("SchedulerPage");
    schedule_->setProperty(kControlIdProperty, kScheduleId);

    QGroupBox* intervalBox = SettingsGroupBox(this, kIntervalBoxId, "Aktualisierungsintervall");
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(Label(intervalBox, kEveryLabelId, "RSS Feeds alle"));
    intervalRow->addWidget(minutes_);
    intervalRow->addWidget(
        Label(intervalBox, kMinutesLabelId, "Minuten automatisch aktualisieren."));
    intervalRow->addStretch();
    auto* intervalLayout = new QVBoxLayout(intervalBox);
    intervalLayout->setContentsMargins(HorizontalUnits(this, 15), VerticalUnits(this, 8),
                                       HorizontalUnits(this, 10), VerticalUnits(this, 8));
    intervalLayout->setSpacing(VerticalUnits(this, 6));
    intervalLayout->addWidget(schedule_);
    intervalLayout->addLayout(intervalRow);

    QGroupBox* timeoutBox = SettingsGroupBox(this, kTimeoutBoxId, "Timeout");
    auto* timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(seconds_);
    timeoutRow->addWidget(Label(timeoutBox, kSecondsLabelId, "Sekunden"));
    timeoutRow->addStretch();
    auto* timeoutLayout = new QVBoxLayout(timeoutBox);
    timeoutLayout->setContentsMargins(HorizontalUnits(this, 15), VerticalUnits(this, 8),
                                      HorizontalUnits(this, 10), VerticalUnits(this, 8));
    timeoutLayout->setSpacing(VerticalUnits(this, 4));
    timeoutLayout->addWidget(
        Label(timeoutBox, kTimeoutLabelId, "Maximal erlaubte Zeit zum Laden eines RSS Feeds."));
    timeoutLayout->addLayout(timeoutRow);

    PlaceBoxColumn(this, {intervalBox, timeoutBox}, 31, 14, 12);

    TranslateWindow(this, kSection);

    const CConfig& store = core_.Store;
    schedule_->setChecked(store.Schedule);
    // These setText calls come before the connections, so no handler runs for them.
    minutes_->setText(QString::number(store.ScheduleMinutes.load()));
    seconds_->setText(QString::number(store.TimeOut.load()));
    // Only the interval depends on the schedule; the time-out edit stays enabled either way.
    minutes_->setEnabled(store.Schedule);
    // Every change of the box, also one through its accessibility action, which clicks nothing.
    connect(schedule_, &QCheckBox::toggled, this, &CDlgScheduler::OnScheduleClicked);
    // textChanged also fires for the setText in OnNumberLeft, which then stores the same bounded
    // number once more.
    connect(minutes_, &QLineEdit::textChanged, this,
            [this] { OnNumberTyped(minutes_, core_.Store.ScheduleMinutes, kMaxMinutes); });
    connect(seconds_, &QLineEdit::textChanged, this,
            [this] { OnNumberTyped(seconds_, core_.Store.TimeOut, kMaxSeconds); });
    // Because the validator accepts empty text, editingFinished fires even on an emptied field,
    // and OnNumberLeft turns it into 1.
    connect(minutes_, &QLineEdit::editingFinished, this,
            [this] { OnNumberLeft(minutes_, core_.Store.ScheduleMinutes, kMaxMinutes); });
    connect(seconds_, &QLineEdit::editingFinished, this,
            [this] { OnNumberLeft(seconds_, core_.Store.TimeOut, kMaxSeconds); });
    // Set only after every connection is made, so both number handlers ignore anything that
    // happens before this point.
    initialised_ = true;
}

void CDlgScheduler::OnScheduleClicked(bool checked) {
    core_.Store.Schedule = checked;
    minutes_->setEnabled(checked);
    // SetScheduler is called only when the running state differs from the wanted one, so a toggle
    // that changes nothing leaves the scheduler alone.
    if (core_.SchedulerRunning() && !checked) {
        core_.SetScheduler(false);
    } else if (!core_.SchedulerRunning() && checked) {
        core_.SetScheduler(true);
    }
    emit SettingsChanged();
}

void CDlgScheduler::OnNumberTyped(QLineEdit* edit, std::atomic<std::int32_t>& setting,
                                  std::int32_t maximum) {
    if (!initialised_) {
        return;
    }
    // A field emptied to type a new number is no number yet: the setting keeps its value, and
    // the text is left alone, or the user's next digit would land behind a forced "1".
    const QString text = edit->text();
    // toLongLong gives 0 for empty text, for "0" or "00", and for text too long to parse, so none
    // of these is stored. "007" gives 7 and is stored.
    if (text.toLongLong() >= 1) {
        // For example, "99999" typed into the minutes edit stores 10080, while the text keeps
        // showing 99999 until the edit is left.
        setting = BoundedNumber(text, maximum);
        emit SettingsChanged();
    }
}

void CDlgScheduler::OnNumberLeft(QLineEdit* edit, std::atomic<std::int32_t>& setting,
                                 std::int32_t maximum) {
    if (!initialised_) {
        return;
    }
    const std::int32_t number = BoundedNumber(edit->text(), maximum);
    // SettingsChanged is emitted only when the stored value really changes. Leaving an edit whose
    // typed value was already stored emits nothing.
    if (setting != number) {
        setting = number;
        emit SettingsChanged();
    }
    // For example, "007" is rewritten to "7", and an emptied field or "0" to "1".
    if (edit->text() != QString::number(number)) {
        edit->setText(QString::number(number));
    }
}

}  // namespace kestrova
