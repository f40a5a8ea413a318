// Holds the keyboard for a while, as a popup menu, a screen locker or a
// window switcher does, with a small window of its own shown, and counts the
// key presses that come to it meanwhile.
//   x11-grab-keyboard SECONDS
// Prints "grabbed" once it holds the keyboard and, when it lets go, "keys N".
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x11-grab-keyboard SECONDS\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto holdFor = std::chrono::duration<double>(std::strtod(argv[1], nullptr));
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = StructureNotifyMask | KeyPressMask;
    const Window window =
        XCreateWindow(dpy, DefaultRootWindow(dpy), 200, 200, 120, 60, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(dpy, window);
    for (XEvent e;;) {
        XNextEvent(dpy, &e);
        if (e.type == MapNotify) break;
    }
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (XGrabKeyboard(dpy, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
        if (Clock::now() > giveUp) {
            std::fprintf(stderr, "could not grab the keyboard\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("grabbed\n");
    std::fflush(stdout);
    int keys = 0;
    const auto end = Clock::now() + holdFor;
    while (Clock::now() < end) {
        while (XPending(dpy) > 0) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == KeyPress) ++keys;
        }
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, 10);
    }
    XUngrabKeyboard(dpy, CurrentTime);
    XSync(dpy, False);
    while (XPending(dpy) > 0) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == KeyPress) ++keys;
    }
    std::printf("keys %d\n", keys);
    XCloseDisplay(dpy);
    return 0;
}
