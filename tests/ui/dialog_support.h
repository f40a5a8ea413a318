// What the dialog tests share: a message box that logs, a window icon, and
// clicks as a user makes them.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QWidget>
#include <string>
#include <vector>

#include "core/ports.h"

class QAbstractButton;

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

}  // namespace murmex::test
