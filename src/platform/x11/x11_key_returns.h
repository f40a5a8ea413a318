// The keys an X client sends coming back to it: the server tells every client
// that asks of every key press and release that reaches a window (XInput 2.1
// raw events, whichever window has the focus), with the device it came from.
// A key sent with XTest comes from the server's XTEST device when it went
// straight in, and from another keyboard when something in between let it
// pass (Xwayland sends XTest keys through the Wayland desktop when the
// desktop takes them: its own keyboard brings them back).
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/key_path_probe.h"
#include "core/keys.h"

namespace murmex::x11 {

class Connection;

class KeyReturns {
public:
    // Starts listening on the connection; nullptr when the server cannot
    // tell (no XInput 2.1).
    static std::unique_ptr<KeyReturns> listen(Connection& connection);

    // Takes in an event of the connection's queue: true when it was a raw
    // key event, which nothing else needs.
    bool takeIn(XEvent& event);

    // A key event went out at `nowMs`.
    void sent(KeyCode key, bool press, std::int64_t nowMs);
    // Whether every release of the key that went out has come back.
    bool released(KeyCode key) const;
    bool allReleased() const;
    // Whether a release has been out for longer than `ms`.
    bool releaseOutLongerThan(std::int64_t ms, std::int64_t nowMs) const {
        return !releasesOut_.empty() && nowMs - lastReleaseSentMs_ > ms;
    }

    // A probe key went out: its release is looked for.
    void expect(KeyCode probe);
    // It came back: through which device.
    std::optional<KeyPathProbe::Via> answer() const { return answer_; }
    // The name of the device it came back from.
    const std::string& answerDevice() const { return answerDevice_; }
    // The probe is answered, and with it everything sent before it: it came
    // back or was dropped on the way.
    void settle();

private:
    KeyReturns(Connection& connection, int opcode) : connection_(connection), opcode_(opcode) {}
    bool isXtestDevice(int device);

    Connection& connection_;
    int opcode_;
    const std::string& deviceName(int device);

    std::map<int, std::string> deviceNames_;  // by device id, asked once
    std::map<KeyCode, int> releasesOut_;      // releases sent, not back yet
    std::int64_t lastReleaseSentMs_ = 0;
    std::optional<KeyCode> probe_;
    std::optional<KeyPathProbe::Via> answer_;
    std::string answerDevice_;
};

}  // namespace murmex::x11
