// The keys an X client sends coming back to it: the server tells every client
// that asks of every key press and release that reaches a window (XInput 2.1
// raw events, whichever window has the focus), with the device it came from.
// A key sent with XTest comes from the server's XTEST device when it went
// straight in, and from another keyboard when something in between let it
// pass (Xwayland sends XTest keys through the Wayland desktop when the
// desktop takes them: its own keyboard brings them back).
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <optional>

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

    // A key event went out.
    void sent(KeyCode key, bool press);
    // Whether every release of the key that went out has come back.
    bool released(KeyCode key) const;
    bool allReleased() const;

    // A probe key went out: its press and release are looked for.
    void expect(KeyCode probe);
    // Both came back: through which device the release came.
    std::optional<KeyPathProbe::Via> answer() const { return answer_; }
    // The probe is answered, and with it everything sent before it: it came
    // back or was dropped on the way.
    void settle();

private:
    KeyReturns(Connection& connection, int opcode) : connection_(connection), opcode_(opcode) {}
    bool isXtestDevice(int device);

    Connection& connection_;
    int opcode_;
    std::map<int, bool> xtestDevice_;     // by device id, asked once
    std::map<KeyCode, int> releasesOut_;  // releases sent, not back yet
    std::optional<KeyCode> probe_;
    bool probeDown_ = false;
    std::optional<KeyPathProbe::Via> answer_;
};

}  // namespace murmex::x11
