// The Settings dialog: the send way and the random delay.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/ports.h"
#include "core/program_values.h"

class QButtonGroup;
class QGroupBox;
class QIcon;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace murmex {

inline constexpr char kInvalidDelayNumber[] = "Invalid Delay Number";

// What the dialog reads and writes outside itself.
struct SettingsDialogDeps {
    ProgramValues& values;  // the way and the delay: read when the dialog opens, set by OK
    // Stores the way, then the delay text as the user typed it.
    std::function<void(SendWay way, const std::string& delayText)> saveWayAndDelay;
    // The main window describes the new way.
    std::function<void()> showSendWay;
    MessageBox& messageBox;     // the critical box captioned with the application title
    NumberFormat numberFormat;  // the user's format, for the numeric test of the delay text
};

// The delay text as OK reads it: a number in the user's format, rounded to a
// whole number with halves to even. nullopt when the text is not numeric or
// the rounded number does not fit 16 bits.
std::optional<std::int16_t> delayFromDialogText(std::string_view text, const NumberFormat& format);

class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWayCount = 4;

    // Builds the dialog and fills it in from the values. The values and the
    // message box in deps must outlive the dialog.
    SettingsDialog(SettingsDialogDeps deps, const QIcon& icon, QWidget* parent = nullptr);

    // The controls, for the tests. The options are in SendWay's order.
    const std::array<QRadioButton*, kWayCount>& wayOptions() const { return wayOptions_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QLineEdit* delayBox() const { return delayBox_; }

protected:
    // Escape has no meaning here: a QDialog would close itself on it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void load(const QIcon& icon);
    void ok();

    SettingsDialogDeps deps_;
    QGroupBox* wayFrame_ = nullptr;
    std::array<QRadioButton*, kWayCount> wayOptions_{};
    QButtonGroup* wayGroup_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QGroupBox* delayFrame_ = nullptr;
    QLabel* delayLabel_ = nullptr;
    QLineEdit* delayBox_ = nullptr;
    QLabel* secondsLabel_ = nullptr;
};

// Creates the dialog afresh, shows it modally until OK or Cancel closes it,
// then discards it. Timers keep running meanwhile.
void showSettingsDialog(SettingsDialogDeps deps, const QIcon& icon, QWidget* parent);

}  // namespace murmex
