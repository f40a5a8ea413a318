// Prints every XInput2 raw key event on the display, one a line, with the
// device it came from:
//   SECONDS.MILLIS raw press|release keycode=N keysym=NAME sourceid=N source=NAME
// and before them the devices there are and "listening" once it is. XTest
// keys come from the "Virtual core XTEST keyboard" when Xwayland types them
// itself, and from Xwayland's seat keyboard when they went through the
// compositor (its EI path): that tells the two apart from outside. Raw events
// are the whole display's, whatever window has the focus.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

std::string deviceName(Display* dpy, int id) {
    int n = 0;
    XIDeviceInfo* info = XIQueryDevice(dpy, id, &n);
    std::string name = info && n > 0 ? info[0].name : "?";
    if (info) XIFreeDeviceInfo(info);
    return name;
}

}  // namespace

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "raw-keys: cannot open the display\n");
        return 2;
    }
    int opcode = 0, event = 0, error = 0, major = 2, minor = 2;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(dpy, &major, &minor) != Success) {
        std::fprintf(stderr, "raw-keys: the display has no XInput2\n");
        return 2;
    }
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_RawKeyPress);
    XISetMask(mask, XI_RawKeyRelease);
    XIEventMask em{XIAllMasterDevices, static_cast<int>(sizeof mask), mask};
    XISelectEvents(dpy, DefaultRootWindow(dpy), &em, 1);
    XSync(dpy, False);
    int n = 0;
    XIDeviceInfo* all = XIQueryDevice(dpy, XIAllDevices, &n);
    for (int i = 0; i < n; i++) std::printf("device id=%d name=%s\n", all[i].deviceid, all[i].name);
    XIFreeDeviceInfo(all);
    std::printf("raw-keys: listening\n");
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.xcookie.type != GenericEvent || e.xcookie.extension != opcode ||
            !XGetEventData(dpy, &e.xcookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(e.xcookie.data);
        // Asked for each time: Xwayland adds and removes devices, and an id
        // may come back as another's.
        const std::string name = deviceName(dpy, raw->sourceid);
        // The key's symbol in the keymap of now (of group 1, unshifted): a
        // spare key bound for a moment may have lost it already.
        const char* sym = XKeysymToString(XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(raw->detail), 0, 0));
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::printf("%ld.%03ld raw %s keycode=%d keysym=%s sourceid=%d source=%s\n",
                    static_cast<long>(ts.tv_sec), static_cast<long>(ts.tv_nsec / 1000000),
                    e.xcookie.evtype == XI_RawKeyPress ? "press" : "release", raw->detail, sym ? sym : "none",
                    raw->sourceid, name.c_str());
        std::fflush(stdout);
        XFreeEventData(dpy, &e.xcookie);
    }
}
