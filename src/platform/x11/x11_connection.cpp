#include "platform/x11/x11_connection.h"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <mutex>
#include <set>

#include "core/log.h"

namespace murmex::x11 {
namespace {

// Xlib ends the program when a connection breaks, unless the process-wide I/O
// error handler returns; only then does it call the display's own exit
// handler. Ours returns for our connections and leaves every other one to the
// handler that was there before.
std::mutex ioErrorMutex;
std::set<Display*> ourDisplays;
XIOErrorHandler previousIoErrorHandler = nullptr;
XErrorHandler previousErrorHandler = nullptr;
bool ioErrorHandlerInstalled = false;

// Xlib's default handler of protocol errors prints and exits, and a window can
// be destroyed between two requests that name it. On our connections an error
// only makes the request fail; other connections keep the handler they had.
int onAnyError(Display* dpy, XErrorEvent* event) {
    XErrorHandler previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(ioErrorMutex);
        if (ourDisplays.count(dpy)) return 0;
        previous = previousErrorHandler;
    }
    return previous ? previous(dpy, event) : 0;
}

int onAnyIoError(Display* dpy) {
    XIOErrorHandler previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(ioErrorMutex);
        if (ourDisplays.count(dpy)) return 0;
        previous = previousIoErrorHandler;
    }
    // (Xlib hands back its default handler when none was set. Were there none,
    // returning leads to the display's exit handler, which by default exits.)
    return previous ? previous(dpy) : 0;
}

void watchIoErrors(Display* dpy) {
    std::lock_guard<std::mutex> lock(ioErrorMutex);
    ourDisplays.insert(dpy);
    if (!ioErrorHandlerInstalled) {
        previousIoErrorHandler = XSetIOErrorHandler(&onAnyIoError);
        previousErrorHandler = XSetErrorHandler(&onAnyError);
        ioErrorHandlerInstalled = true;
    }
}

void unwatchIoErrors(Display* dpy) {
    std::lock_guard<std::mutex> lock(ioErrorMutex);
    ourDisplays.erase(dpy);
}

}  // namespace

std::unique_ptr<Connection> Connection::open(const char* name, bool needXTest, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Connection> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    const char* shown = name ? name : XDisplayName(nullptr);
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbLibraryVersion(&major, &minor)) return fail("the XKB library (Xlib) is too old");

    std::unique_ptr<Connection> c(new Connection);
    c->dpy_ = XOpenDisplay(name);
    if (!c->dpy_) return fail(std::string("cannot open X display \"") + shown + "\"");
    // A connection that breaks must not end the program.
    watchIoErrors(c->dpy_);
    XSetIOErrorExitHandler(c->dpy_, &Connection::onIoError, c.get());

    int opcode = 0;
    int errorBase = 0;
    major = XkbMajorVersion;
    minor = XkbMinorVersion;
    if (!XkbQueryExtension(c->dpy_, &opcode, &c->xkbEventType_, &errorBase, &major, &minor))
        return fail(std::string("X display \"") + shown + "\" has no XKEYBOARD extension");
    if (needXTest) {
        int eventBase = 0;
        int testMajor = 0;
        int testMinor = 0;
        if (!XTestQueryExtension(c->dpy_, &eventBase, &errorBase, &testMajor, &testMinor))
            return fail(std::string("X display \"") + shown + "\" has no XTEST extension");
    }
    int minKey = 0;
    int maxKey = 0;
    XDisplayKeycodes(c->dpy_, &minKey, &maxKey);
    c->minKeyCode_ = static_cast<KeyCode>(minKey);
    c->maxKeyCode_ = static_cast<KeyCode>(maxKey);
    if (c->broken_) return fail(std::string("the connection to X display \"") + shown + "\" broke");
    return c;
}

Connection::~Connection() {
    if (!dpy_) return;
    XCloseDisplay(dpy_);
    unwatchIoErrors(dpy_);
}

void Connection::onIoError(Display*, void* self) {
    // Returning marks the display dead; every later Xlib call on it does nothing.
    auto* connection = static_cast<Connection*>(self);
    if (!connection->broken_) logWarning(LogArea::X11, "the connection to the X display broke");
    connection->broken_ = true;
}

std::vector<bool> Connection::keysDown() {
    std::vector<bool> down(256, false);
    if (broken_) return down;
    char bits[32] = {};
    XQueryKeymap(dpy_, bits);
    if (broken_) return down;
    for (int key = 0; key < 256; ++key)
        down[key] = (static_cast<unsigned char>(bits[key / 8]) >> (key % 8)) & 1;
    return down;
}

int rawKeyEventsOpcode(Display* dpy) {
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode, &eventBase, &errorBase)) return 0;
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(dpy, &major, &minor) != Success || (major == 2 && minor < 1)) return 0;
    return opcode;
}

Keymap fetchKeymap(Connection& connection, unsigned components) {
    if (connection.broken()) return nullptr;
    // The key types come along always: the keysym table cannot be read without them.
    components |= XkbKeyTypesMask | XkbKeySymsMask;
    Keymap xkb(XkbGetMap(connection.display(), components, XkbUseCoreKbd));
    if (connection.broken()) return nullptr;
    return xkb;
}

int keyGroup(const XkbDescRec& xkb, KeyCode key, int group) {
    XkbDescPtr desc = const_cast<XkbDescPtr>(&xkb);
    int groups = XkbKeyNumGroups(desc, key);
    if (groups <= 0) return -1;
    if (group < groups) return group;
    unsigned info = XkbKeyGroupInfo(desc, key);
    switch (XkbOutOfRangeGroupAction(info)) {
    case XkbRedirectIntoRange: {
        int target = XkbOutOfRangeGroupNumber(info);
        return target < groups ? target : 0;
    }
    case XkbClampIntoRange: return groups - 1;
    default: return group % groups;
    }
}

KeySym keysymAt(const XkbDescRec& xkb, KeyCode key, int group, int level) {
    XkbDescPtr desc = const_cast<XkbDescPtr>(&xkb);
    if (key < xkb.min_key_code || key > xkb.max_key_code) return NoSymbol;
    if (group < 0 || group >= XkbKeyNumGroups(desc, key)) return NoSymbol;
    if (level < 0 || level >= XkbKeyGroupWidth(desc, key, group)) return NoSymbol;
    return XkbKeySymEntry(desc, key, level, group);
}

bool hasAnyKeysym(const XkbDescRec& xkb, KeyCode key) {
    XkbDescPtr desc = const_cast<XkbDescPtr>(&xkb);
    if (key < xkb.min_key_code || key > xkb.max_key_code) return false;
    int count = XkbKeyNumSyms(desc, key);
    KeySym* syms = XkbKeySymsPtr(desc, key);
    for (int i = 0; i < count; ++i)
        if (syms[i] != NoSymbol) return true;
    return false;
}

}  // namespace murmex::x11
