#include "platform/qt/x11_desktop.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>

#include <xcb/xproto.h>

#include <cstring>

#include "platform/x11/x11_key_output.h"

namespace murmex {
namespace {

// The platform Qt will use: -platform NAME on the command line, else
// $QT_QPA_PLATFORM; empty when neither says.
QByteArray requestedPlatform(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return argv[i + 1];
    return qgetenv("QT_QPA_PLATFORM");
}

}  // namespace

std::optional<std::string> windowDisplayProblem(int argc, char** argv) {
    const QByteArray platform = requestedPlatform(argc, argv);
    if (platform.isEmpty() ? !qgetenv("WAYLAND_DISPLAY").isEmpty() : !platform.startsWith("xcb"))
        return std::nullopt;
    return x11DisplayProblem();
}

std::optional<std::string> noXDisplayOnWayland() {
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !QGuiApplication::platformName().startsWith("wayland"))
        return std::nullopt;
    return "Murmex Pro cannot type here: it types into X11 windows through Xwayland, and this "
           "Wayland session has no X display (DISPLAY is not set). Install or turn on Xwayland (the "
           "xwayland package on Debian and Ubuntu), or log in to an X11 session instead (for example "
           "\"GNOME on Xorg\" on the login screen), then start Murmex Pro again.";
}

DestroyedWindowWatch::DestroyedWindowWatch(const QWidget& window, std::function<void()> onDestroyed)
    : window_(window), onDestroyed_(std::move(onDestroyed)) {}

bool DestroyedWindowWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (destroyed->window == window_.winId() && onDestroyed_) {
        // Not inside Qt's own event handling.
        QMetaObject::invokeMethod(qApp, onDestroyed_, Qt::QueuedConnection);
    }
    return false;
}

}  // namespace murmex
