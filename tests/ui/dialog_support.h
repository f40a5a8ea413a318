// What the dialog tests share: a message box that logs, a window icon, clicks
// as a user makes them, and the look every dialog of the program has.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QWidget>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/ports.h"

class QAbstractButton;
class QDialog;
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

// Clicks as a user does: push buttons in the middle, option buttons on their
// round indicator.
void clickButton(QAbstractButton* button);

// A fixed dialog with a close box only, in Verdana (or the nearest sans-serif)
// at the given size, centred on the screen, whose buttons never take Enter on
// their own.
void expectFixedCentredDialog(const QDialog& dialog, double points,
                              std::initializer_list<QPushButton*> buttons);

}  // namespace murmex::test
