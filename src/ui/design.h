// What the windows share of their design: lengths in twips, the input
// colour, and centring a window on the screen.
#pragma once

#include <QColor>
#include <QRect>
#include <functional>

class QWidget;

namespace murmex {

// 15 twips are one pixel at 96 dpi; Qt works in device-independent pixels.
int px(double twips);
QRect twipsRect(double left, double top, double width, double height);

// The input colour of the program's list and text boxes.
QColor inputColour();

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

}  // namespace murmex
