#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>

#include "core/model/subscription_model.h"

class QLineEdit;
class QShowEvent;

namespace kestrova {

// Asks for the name of a new group, or a new name for an existing one. It only collects and
// checks the name; the caller applies it after OK. Every refusal is shown in a message box and
// leaves the dialog open with what was typed.
class CDlgNewGroup : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kSection = 6;
    static constexpr int kNameLabelId = 1003;
    static constexpr int kNameId = 1026;
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;

    // `editGroup` is the renamed group, whose own name never counts against it; -1 for a new
    // group.
    CDlgNewGroup(const CConfig& config, std::string programDirectory, std::int32_t editGroup,
                 QWidget* parent = nullptr);

    // Presets, before the dialog is shown.
    void SetName(const std::string& name);
    // Replaces the title when not empty.
    void SetCaption(const QString& caption);

    // The name as typed, untrimmed.
    std::string Name() const;

  public slots:
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    const CConfig& config_;
    std::string programDirectory_;
    std::int32_t editGroup_;
    QString caption_;
    bool initialised_ = false;
    QLineEdit* name_;
};

}  // namespace kestrova
