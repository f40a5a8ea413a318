/* Prints every XInput2 raw key event on the display, with the device it came
 * from: "raw press|release keycode=N deviceid=N sourceid=N source=NAME". */
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

static const char* device_name(Display* dpy, int id, char* buf, size_t len) {
    int n = 0;
    XIDeviceInfo* info = XIQueryDevice(dpy, id, &n);
    snprintf(buf, len, "%s", info && n > 0 ? info[0].name : "?");
    if (info) XIFreeDeviceInfo(info);
    return buf;
}

int main(void) {
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "raw_keys: no display\n");
        return 1;
    }
    int opcode, ev, err, major = 2, minor = 2;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode, &ev, &err) ||
        XIQueryVersion(dpy, &major, &minor) != Success) {
        fprintf(stderr, "raw_keys: no XInput2\n");
        return 1;
    }
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {0};
    XISetMask(mask, XI_RawKeyPress);
    XISetMask(mask, XI_RawKeyRelease);
    XIEventMask em = {XIAllMasterDevices, sizeof mask, mask};
    XISelectEvents(dpy, DefaultRootWindow(dpy), &em, 1);
    XSync(dpy, False);
    /* The devices there are, so a log shows what a source id stands for. */
    int n = 0;
    XIDeviceInfo* all = XIQueryDevice(dpy, XIAllDevices, &n);
    for (int i = 0; i < n; i++)
        printf("device id=%d use=%d attachment=%d name=%s\n", all[i].deviceid, all[i].use, all[i].attachment,
               all[i].name);
    XIFreeDeviceInfo(all);
    printf("raw_keys: listening (XI %d.%d)\n", major, minor);
    fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.xcookie.type != GenericEvent || e.xcookie.extension != opcode ||
            !XGetEventData(dpy, &e.xcookie))
            continue;
        XIRawEvent* raw = e.xcookie.data;
        char name[128];
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        printf("%ld.%03ld raw %s keycode=%d deviceid=%d sourceid=%d source=%s\n", (long)ts.tv_sec,
               ts.tv_nsec / 1000000, e.xcookie.evtype == XI_RawKeyPress ? "press" : "release", raw->detail,
               raw->deviceid, raw->sourceid, device_name(dpy, raw->sourceid, name, sizeof name));
        fflush(stdout);
        XFreeEventData(dpy, &e.xcookie);
    }
}
