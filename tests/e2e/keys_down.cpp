// Prints the keycodes that are down on the display right now, one per line,
// and exits with 1 when any is down.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    char keys[32];
    XQueryKeymap(dpy, keys);
    int down = 0;
    for (int code = 0; code < 256; ++code) {
        if (keys[code / 8] & (1 << (code % 8))) {
            std::printf("%d\n", code);
            ++down;
        }
    }
    XCloseDisplay(dpy);
    return down ? 1 : 0;
}
