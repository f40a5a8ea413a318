#include "platform/qt/boxes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <string>

#include "qt_support.h"

namespace murmex {
namespace {

using test::PrintTo;
using test::whenModal;

void pressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// ---------------------------------------------------------------------------
// Message box

struct MessageCase {
    const char* name;
    const char* text;
};

class MessageBoxTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageBoxTest, ShowsTheTextAsACriticalErrorWithOneOk) {
    const std::string text = GetParam().text;
    test::HangGuard guard;
    bool seen = false;
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            ADD_FAILURE() << "the modal window is no message box";
            modal->close();
            return;
        }
        seen = true;
        EXPECT_EQ(box->objectName(), kMessageBoxName);
        EXPECT_EQ(box->windowTitle(), "Murmex Pro");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->text().toStdString(), text);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    QtMessageBox().critical(text);
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(
    QtMessageBox, MessageBoxTest,
    ::testing::Values(MessageCase{"PlainText", "Message rate should be between 1 and 10!"},
                      MessageCase{"MarkupShownAsTyped", "<b>not bold</b> & <i>not</i> rich"},
                      MessageCase{"BeyondAscii", "Grüße, ошибка, 错误 ✓"}),
    test::ByName());

// ---------------------------------------------------------------------------
// Input box

struct InputCase {
    const char* name;
    const char* defaultText;
    // What the user does in the open box.
    void (*act)(QDialog& box, QLineEdit& field, QDialogButtonBox& buttons);
    const char* expected;
};

void clickOk(QDialogButtonBox& buttons) {
    buttons.button(QDialogButtonBox::Ok)->click();
}
void clickCancel(QDialogButtonBox& buttons) {
    buttons.button(QDialogButtonBox::Cancel)->click();
}

const InputCase kInputCases[] = {
    {"OkKeepsTheDefault", "Hello there", [](QDialog&, QLineEdit&, QDialogButtonBox& b) { clickOk(b); },
     "Hello there"},
    {"OkGivesTheEditedText", "Hello there",
     [](QDialog&, QLineEdit& f, QDialogButtonBox& b) {
         f.setText("Grüße ✓");
         clickOk(b);
     },
     "Grüße ✓"},
    {"OkWithAnEmptiedField", "Hello there",
     [](QDialog&, QLineEdit& f, QDialogButtonBox& b) {
         f.clear();
         clickOk(b);
     },
     ""},
    {"EnterInTheField", "",
     [](QDialog&, QLineEdit& f, QDialogButtonBox&) {
         f.setText("typed");
         pressKey(&f, Qt::Key_Return);
     },
     "typed"},
    {"CancelAfterEditing", "Hello there",
     [](QDialog&, QLineEdit& f, QDialogButtonBox& b) {
         f.setText("edited");
         clickCancel(b);
     },
     ""},
    {"EscapeAfterEditing", "Hello there",
     [](QDialog& d, QLineEdit& f, QDialogButtonBox&) {
         f.setText("edited");
         pressKey(&d, Qt::Key_Escape);
     },
     ""},
    {"ClosingTheBox", "Hello there", [](QDialog& d, QLineEdit&, QDialogButtonBox&) { d.close(); }, ""},
};

class InputBoxTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputBoxTest, AnswersWithTheFieldOnOkAndEmptyOtherwise) {
    const InputCase& c = GetParam();
    const std::string prompt = "Enter the message:";
    test::HangGuard guard;
    bool seen = false;
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QDialog*>(modal);
        auto* label = modal->findChild<QLabel*>(kInputPromptName);
        auto* field = modal->findChild<QLineEdit*>(kInputTextName);
        auto* buttons = modal->findChild<QDialogButtonBox*>(kInputButtonsName);
        if (!box || !label || !field || !buttons) {
            ADD_FAILURE() << "the modal window is no input box";
            modal->close();
            return;
        }
        seen = true;
        EXPECT_EQ(box->objectName(), kInputBoxName);
        EXPECT_EQ(box->windowTitle(), "Murmex Pro");
        EXPECT_EQ(label->text().toStdString(), prompt);
        EXPECT_EQ(field->text().toStdString(), c.defaultText);
        EXPECT_EQ(field->selectedText().toStdString(), c.defaultText);
        EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        c.act(*box, *field, *buttons);
    });
    EXPECT_EQ(QtInputBox().ask(prompt, c.defaultText), c.expected);
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(QtInputBox, InputBoxTest, ::testing::ValuesIn(kInputCases), test::ByName());

}  // namespace
}  // namespace murmex
