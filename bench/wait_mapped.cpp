// Starts a program and prints how long it took until a top-level window with
// the given title was mapped on the display (run it with no window manager,
// so that the program's windows are children of the root).
//   wait_mapped TITLE PROGRAM [ARGS...]
// Prints "<milliseconds> <pid>" and leaves the program running.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

namespace {

std::string titleOf(Display* dpy, Window w) {
    XTextProperty prop;
    std::string title;
    if (XGetWMName(dpy, w, &prop) && prop.value) {
        title.assign(reinterpret_cast<const char*>(prop.value), prop.nitems);
        XFree(prop.value);
    }
    return title;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: wait_mapped TITLE PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "wait_mapped: cannot open the display\n");
        return 2;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::perror("wait_mapped: spawn");
        return 2;
    }
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type != MapNotify) continue;
        if (titleOf(dpy, e.xmap.window) != argv[1]) continue;
        const auto ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.1f %d\n", ms, static_cast<int>(pid));
        std::fflush(stdout);
        break;
    }
    XCloseDisplay(dpy);
    return 0;
}
