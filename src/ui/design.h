// What the windows share of their design: lengths in twips, the main font,
// the input colour, labels and buttons as the windows make them, centring a
// window on the screen, and showing a window made for the occasion.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/qt/modal.h"

class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace murmex {

// 15 twips are one pixel at 96 dpi; Qt works in device-independent pixels.
int px(double twips);
QRect twipsRect(double left, double top, double width, double height);

// The program's main font at a size: Verdana where installed, otherwise the
// nearest sans-serif.
QFont mainFont(double pointSize);

// The input colour of the program's list and text boxes.
QColor inputColour();

// A label with its object name, its caption at the top left of its box.
QLabel* makeLabel(const char* name, const QString& caption, QWidget* parent, const QRect& geometry);

// A button with its object name that is never a default button: Enter never
// clicks it behind the user's back.
QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent, const QRect& geometry);

// A fixed dialog border with a close box only, at a fixed inner size. With
// the main window as its parent it is a transient window, which stays out of
// the taskbar.
void makeFixedDialog(QWidget& window, double widthTwips, double heightTwips);

// Centres a window on the screen of its parent (or the primary screen), its
// frame included as far as the frame is known yet.
void centreOnScreen(QWidget& window);

// Places a window now, and once more when the program first shows it: its
// frame, its parent's screen and its owner's position are known only then.
void placeNowAndWhenShown(QWidget& window, std::function<void()> place);
// placeNowAndWhenShown with centreOnScreen.
void centreOnScreenWhenShown(QWidget& window);

// Makes a window afresh for one showing, shows it modally until it goes away
// (a dialog through its own exec()), then deletes it. The window is reached
// through a QPointer: a parent that goes away meanwhile takes it along.
template <typename Window, typename... Args>
void showFresh(Args&&... args) {
    QPointer<Window> window = new Window(std::forward<Args>(args)...);
    if constexpr (std::is_base_of_v<QDialog, Window>)
        window->exec();
    else
        showModal(window);
    delete window.data();
}

}  // namespace murmex
