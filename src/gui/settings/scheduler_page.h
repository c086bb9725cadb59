#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>

class QLineEdit;

namespace kestrova {

class CAppCore;
class CSkinCheckBox;

// The scheduler page: scheduled updates on or off, their interval, and the download
// time-out. Every change is stored at once.
class CDlgScheduler : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kSection = 1;
    static constexpr int kIntervalBoxId = 65535;
    static constexpr int kScheduleId = 1016;
    static constexpr int kEveryLabelId = 1033;
    static constexpr int kMinutesId = 1017;
    static constexpr int kMinutesLabelId = 1034;
    static constexpr int kTimeoutBoxId = 1052;
    static constexpr int kTimeoutLabelId = 1003;
    static constexpr int kSecondsId = 1051;
    static constexpr int kSecondsLabelId = 1043;

    // A week between scheduled updates, and an hour for one download, are more than anyone
    // needs; the bounds keep the waits far inside what the timers can count.
    static constexpr std::int32_t kMaxMinutes = 10080;
    static constexpr std::int32_t kMaxSeconds = 3600;

    explicit CDlgScheduler(CAppCore& core, QWidget* parent = nullptr);

  signals:
    // A setting of the page was changed in the store.
    void SettingsChanged();

  private:
    void OnScheduleClicked(bool checked);
    // Stores the number an edit shows while the user types, kept within 1 and `maximum`; the
    // text itself is never changed under the user's fingers.
    void OnNumberTyped(QLineEdit* edit, std::atomic<std::int32_t>& setting, std::int32_t maximum);
    // On leaving the edit (or Enter): stores the number kept within 1 and `maximum`, and the
    // edit shows what was stored.
    void OnNumberLeft(QLineEdit* edit, std::atomic<std::int32_t>& setting, std::int32_t maximum);

    CAppCore& core_;
    CSkinCheckBox* schedule_;
    QLineEdit* minutes_;
    QLineEdit* seconds_;
    bool initialised_ = false;
};

}  // namespace kestrova
