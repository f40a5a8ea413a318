// What the dialog tests share: a message box that logs, a window icon, clicks
// as a user makes them, the look every dialog of the program has, and waits
// for the modal windows that a dialog's showing opens.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/ports.h"
#include "qt_support.h"

class QAbstractButton;
class QDialog;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace murmex::test {

using Log = std::vector<std::string>;

// True while a window of the dialog's class is open.
template <class Dialog>
bool dialogOpen() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<Dialog*>(window) && window->isVisible()) return true;
    }
    return false;
}

// Logs each box with whether a dialog of the given class stood open beneath it.
template <class Dialog>
class RecordingBox final : public MessageBox {
public:
    explicit RecordingBox(Log& log) : log_(log) {}
    void critical(const std::string& text) override {
        log_.push_back("box " + text + (dialogOpen<Dialog>() ? " over the dialog" : " with no dialog"));
    }

private:
    Log& log_;
};

// A plain icon, to see that a dialog takes the one it is given.
QIcon testIcon();

// What a control shows as its caption: a frame's title, a button's or a
// label's text, the text in an entry field.
QString captionOf(QWidget* widget);

// The index of the one chosen option of a group; -1 for none, and a failure
// when two are chosen.
template <std::size_t N>
int chosen(const std::array<QRadioButton*, N>& options) {
    int found = -1;
    for (std::size_t i = 0; i < N; ++i) {
        if (options[i]->isChecked()) {
            EXPECT_EQ(found, -1) << "two options chosen";
            found = static_cast<int>(i);
        }
    }
    return found;
}

// Replaces the text of an entry field by typing, as far as the field lets the
// user type.
void retype(QLineEdit* field, const char* text);

// Clicks as a user does: push buttons in the middle, option buttons on their
// round indicator.
void clickButton(QAbstractButton* button);

// A fixed dialog with a close box only, in Verdana (or the nearest sans-serif)
// at the given size, centred on the screen, whose buttons never take Enter on
// their own.
void expectFixedCentredDialog(const QDialog& dialog, double points,
                              std::initializer_list<QPushButton*> buttons);

// Calls act with the open dialog as soon as it is the modal window, failing
// and closing whatever is modal if it is no window of the dialog's class.
template <class Dialog>
void whenOpen(std::function<void(Dialog&)> act) {
    whenModal([act = std::move(act)](QWidget* modal) {
        auto* dialog = qobject_cast<Dialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "the modal window is no " << Dialog::staticMetaObject.className();
            modal->close();
            return;
        }
        act(*dialog);
    });
}

// Calls act once with the active modal message box, as soon as there is one.
void whenBox(std::function<void(QMessageBox*)> act);

}  // namespace murmex::test
