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
#include "core/talk.h"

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
    ProgramValues& values;  // Way and Delay: read when the dialog opens, set by OK
    // Writes the entry "Way" with the decimal text of way, then "Delay" with delayText.
    std::function<void(std::int16_t way, const std::string& delayText)> saveWayDelay;
    // The main window writes the description of the new Way into its Label3.
    std::function<void()> showWay;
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

    // The controls, for the main window's tests and for style sheets.
    const std::array<QRadioButton*, kWayCount>& OptWay() const { return optWay_; }
    QPushButton* CmdStart() const { return cmdStart_; }
    QPushButton* CmdCancel() const { return cmdCancel_; }
    QLineEdit* Text1() const { return text1_; }

protected:
    // Escape has no meaning here: a QDialog would close itself on it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void load(const QIcon& icon);
    void ok();

    SettingsDialogDeps deps_;
    QGroupBox* frame1_ = nullptr;
    std::array<QRadioButton*, kWayCount> optWay_{};
    QButtonGroup* wayGroup_ = nullptr;
    QPushButton* cmdStart_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QLabel* label1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLabel* label2_ = nullptr;
};

// Creates the dialog afresh, shows it modally until OK or Cancel closes it,
// then discards it. Timers keep running meanwhile.
void showSettingsDialog(SettingsDialogDeps deps, const QIcon& icon, QWidget* parent);

}  // namespace murmex
