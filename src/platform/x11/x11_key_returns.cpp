#include "platform/x11/x11_key_returns.h"

#include <X11/extensions/XInput2.h>

#include <string_view>

#include "platform/x11/x11_connection.h"

namespace murmex::x11 {

std::unique_ptr<KeyReturns> KeyReturns::listen(Connection& connection) {
    Display* dpy = connection.display();
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode, &eventBase, &errorBase)) return nullptr;
    int major = 2;
    int minor = 2;
    // Before 2.1 raw events go to a client only while it grabs the keyboard.
    if (XIQueryVersion(dpy, &major, &minor) != Success || (major == 2 && minor < 1)) return nullptr;
    unsigned char keys[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(keys, XI_RawKeyPress);
    XISetMask(keys, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, sizeof keys, keys};
    if (XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1) != Success || connection.broken())
        return nullptr;
    return std::unique_ptr<KeyReturns>(new KeyReturns(connection, opcode));
}

bool KeyReturns::isXtestDevice(int device) {
    auto it = xtestDevice_.find(device);
    if (it != xtestDevice_.end()) return it->second;
    bool xtest = false;
    int count = 0;
    if (XIDeviceInfo* info = XIQueryDevice(connection_.display(), device, &count)) {
        // "Virtual core XTEST keyboard", the slave that XTest keys come from.
        xtest = count > 0 && info[0].name &&
                std::string_view(info[0].name).find("XTEST") != std::string_view::npos;
        XIFreeDeviceInfo(info);
    }
    xtestDevice_[device] = xtest;
    return xtest;
}

bool KeyReturns::takeIn(XEvent& event) {
    XGenericEventCookie& cookie = event.xcookie;
    if (cookie.type != GenericEvent || cookie.extension != opcode_) return false;
    if (cookie.evtype != XI_RawKeyPress && cookie.evtype != XI_RawKeyRelease) return true;
    Display* dpy = connection_.display();
    if (!XGetEventData(dpy, &cookie)) return true;
    const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
    const bool press = cookie.evtype == XI_RawKeyPress;
    const int code = raw->detail;
    const int source = raw->sourceid;
    XFreeEventData(dpy, &cookie);
    if (code < 0 || code > 255) return true;
    const auto key = static_cast<KeyCode>(code);
    if (!press) {
        if (auto it = releasesOut_.find(key); it != releasesOut_.end() && --it->second <= 0)
            releasesOut_.erase(it);
    }
    if (probe_ && *probe_ == key && !answer_) {
        if (press) {
            probeDown_ = true;
        } else if (probeDown_) {
            answer_ = isXtestDevice(source) ? KeyPathProbe::Via::System : KeyPathProbe::Via::Desktop;
        }
    }
    return true;
}

void KeyReturns::sent(KeyCode key, bool press) {
    if (!press) ++releasesOut_[key];
}

bool KeyReturns::released(KeyCode key) const {
    return !releasesOut_.contains(key);
}

bool KeyReturns::allReleased() const {
    return releasesOut_.empty();
}

void KeyReturns::expect(KeyCode probe) {
    probe_ = probe;
    probeDown_ = false;
    answer_.reset();
}

void KeyReturns::settle() {
    releasesOut_.clear();
    probe_.reset();
    probeDown_ = false;
    answer_.reset();
}

}  // namespace murmex::x11
