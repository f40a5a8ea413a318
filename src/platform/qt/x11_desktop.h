// The program's window on an X11 or Wayland desktop: what Qt does not say in
// words there, and what it does not notice.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace murmex {

// Why the window cannot be shown, when Qt would go to X11 (the platform of
// -platform NAME, else of $QT_QPA_PLATFORM, else X11 unless $WAYLAND_DISPLAY
// is set) and no X server is there: Qt would abort with a core dump instead
// of saying so.
std::optional<std::string> windowDisplayProblem(int argc, char** argv);

// Why nothing can be typed, when the window is on Wayland and there is no X
// display beside it: a Wayland desktop without Xwayland. Said in words the
// user can act on, not as an X error about an empty display name. Asked once
// the application exists.
std::optional<std::string> noXDisplayOnWayland();

// Ends the program when its main window is destroyed from outside (a window
// manager's "destroy", xdotool windowclose): Qt would go on without a window.
class DestroyedWindowWatch final : public QAbstractNativeEventFilter {
public:
    DestroyedWindowWatch(const QWidget& window, std::function<void()> onDestroyed);
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    const QWidget& window_;
    std::function<void()> onDestroyed_;
};

}  // namespace murmex
