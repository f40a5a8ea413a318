// The Add Message dialog: composes one message from a text, a chat colour and
// a chat effect, and appends it to the message list.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "core/ports.h"

class QButtonGroup;
class QEvent;
class QGroupBox;
class QIcon;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace murmex {

inline constexpr char kMessageBoxCanNotBeBlank[] = "The message box can not be blank!";

// What the dialog works on outside itself; both must outlive the dialog.
struct AddMessageDialogDeps {
    MessageList& list;       // the new message goes at its end
    MessageBox& messageBox;  // the critical box captioned with the application title
};

class AddMessageDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kColorCount = 10;
    static constexpr int kEffectCount = 6;

    // Builds the dialog and fills it in for this showing: empty text, "None"
    // in both groups, the focus in the text box.
    AddMessageDialog(AddMessageDialogDeps deps, const QIcon& icon, QWidget* parent = nullptr);

    // Refuses a blank text with a message box and leaves the dialog as it is;
    // otherwise appends colour tag + effect tag + the text as typed and closes.
    void addMessage();

    // The tags of the chosen options, as the last addMessage() that passed the blank
    // check found them; empty until then.
    const std::string& colourTag() const { return colourTag_; }
    const std::string& effectTag() const { return effectTag_; }

    // The controls, for tests and style sheets.
    QLabel* messageLabel() const { return messageLabel_; }
    QLineEdit* textBox() const { return textBox_; }
    QGroupBox* colourFrame() const { return colourFrame_; }
    QGroupBox* effectFrame() const { return effectFrame_; }
    const std::array<QRadioButton*, kColorCount>& colourOptions() const { return colourOptions_; }
    const std::array<QRadioButton*, kEffectCount>& effectOptions() const { return effectOptions_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

protected:
    // Enter typed to the dialog window itself adds; Escape has no binding (a
    // QDialog would close itself on it).
    void keyPressEvent(QKeyEvent* event) override;
    // Enter in the text box adds, whatever modifiers are held.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load(const QIcon& icon);

    AddMessageDialogDeps deps_;
    std::string colourTag_;
    std::string effectTag_;

    QLabel* messageLabel_ = nullptr;
    QLineEdit* textBox_ = nullptr;
    QGroupBox* colourFrame_ = nullptr;
    std::array<QRadioButton*, kColorCount> colourOptions_{};
    QButtonGroup* colourGroup_ = nullptr;
    QGroupBox* effectFrame_ = nullptr;
    std::array<QRadioButton*, kEffectCount> effectOptions_{};
    QButtonGroup* effectGroup_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// Creates the dialog afresh, shows it modally until Add, Cancel or the close
// box closes it, then discards it. Timers keep running meanwhile.
void showAddMessageDialog(AddMessageDialogDeps deps, const QIcon& icon, QWidget* parent);

}  // namespace murmex
