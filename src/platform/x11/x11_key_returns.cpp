#include "platform/x11/x11_key_returns.h"

#include <X11/extensions/XInput2.h>

#include "platform/x11/x11_connection.h"

namespace murmex::x11 {

std::unique_ptr<KeyReturns> KeyReturns::listen(Connection& connection) {
    Display* dpy = connection.display();
    const int opcode = rawKeyEventsOpcode(dpy);
    if (!opcode) return nullptr;
    unsigned char keys[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(keys, XI_RawKeyPress);
    XISetMask(keys, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, sizeof keys, keys};
    if (XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1) != Success || connection.broken())
        return nullptr;
    return std::unique_ptr<KeyReturns>(new KeyReturns(connection, opcode));
}

const std::string& KeyReturns::deviceName(int device) {
    auto it = deviceNames_.find(device);
    if (it != deviceNames_.end()) return it->second;
    std::string name;
    int count = 0;
    if (XIDeviceInfo* info = XIQueryDevice(connection_.display(), device, &count)) {
        if (count > 0 && info[0].name) name = info[0].name;
        XIFreeDeviceInfo(info);
    }
    return deviceNames_[device] = name;
}

bool KeyReturns::isXtestDevice(int device) {
    // "Virtual core XTEST keyboard", the slave that XTest keys come from.
    return deviceName(device).find("XTEST") != std::string::npos;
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
    // The release answers, with or without its press: a freshly started
    // Xwayland drops the press of the first XTest key it is sent. The probe
    // goes out only while no key is down, so no release but its own can follow.
    if (probe_ && *probe_ == key && !answer_ && !press) {
        answer_ = isXtestDevice(source) ? KeyPathProbe::Via::System : KeyPathProbe::Via::Desktop;
        answerDevice_ = deviceName(source);
    }
    return true;
}

void KeyReturns::sent(KeyCode key, bool press, std::int64_t nowMs) {
    if (press) return;
    ++releasesOut_[key];
    lastReleaseSentMs_ = nowMs;
}

bool KeyReturns::released(KeyCode key) const {
    return !releasesOut_.contains(key);
}

bool KeyReturns::allReleased() const {
    return releasesOut_.empty();
}

void KeyReturns::expect(KeyCode probe) {
    probe_ = probe;
    answer_.reset();
}

void KeyReturns::settle() {
    releasesOut_.clear();
    probe_.reset();
    answer_.reset();
}

}  // namespace murmex::x11
