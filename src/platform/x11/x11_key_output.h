// Key output on X11: XTest key events on a connection of our own, and spare
// keycodes bound for the moment with XChangeKeyboardMapping.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/held_keys.h"
#include "core/key_path_probe.h"
#include "core/keys.h"

union _XEvent;
struct _XkbDesc;

namespace murmex {

namespace x11 {
class Connection;
class KeyReturns;
}  // namespace x11

// Why the X display of $DISPLAY cannot be used (not set, or no server answers),
// or nothing when it can. Opens a connection and closes it again.
std::optional<std::string> x11DisplayProblem();

class X11KeyOutput final : public KeyOutput {
public:
    // Opens the display by name (nullptr: $DISPLAY); nullptr and the reason in
    // `error` when it cannot be opened or lacks XTest or XKB.
    static std::unique_ptr<X11KeyOutput> open(const char* display, std::string* error);
    // Lets go of any key still down and gives back any spare key still bound.
    ~X11KeyOutput() override;
    X11KeyOutput(const X11KeyOutput&) = delete;
    X11KeyOutput& operator=(const X11KeyOutput&) = delete;

    // On Xwayland, which may send XTest keys through the Wayland desktop and
    // hold them there until the user allows it: from the keys that come
    // back (see KeyPathProbe), after a probe of a Shift press and release
    // that goes out only while no key is down. Elsewhere always open.
    KeyPath keyPath(PathQuery query) override;
    std::unique_ptr<KeyboardLayout> readLayout() override;
    LiveKeyboard liveState() override;
    // False when the step cannot be sent: the connection broke, the key is no
    // keycode of this display, or it is a Unicode step (X11 has none).
    bool send(const Step& step) override;
    // Between two key events the server leaves the pause itself: XTest holds a
    // key event back for the delay it is given, and every request after it
    // waits its turn, so the order stays as sent.
    bool keepsPauseBetween(const Step& before, const Step& after) const override;
    bool sendAfter(const Step& step, int pauseMs) override;
    // Sends the keymap changes and key events still in the buffer, and after
    // them a mark: a change of a property of a window of ours, which the
    // server tells of once it has played every key event sent before it.
    void flush() override;
    // While the marks of the last two flushes with key events have not come
    // back: the server plays its kept pauses late (a busy machine). For a
    // second at most: a mark that never comes back stalls no message.
    bool behind() override;
    // Waits until the server has carried out every step sent so far (send only
    // flushes them); false when the connection has broken. Where the desktop
    // passes the keys on, also until they have come back from it, for a
    // moment: keys it holds make the path unknown again.
    bool sync() override;
    // Told by the server's keyboard news: a change of the group, or of the
    // keymap that was not ours and leaves keys typing otherwise than when the
    // layout was read (or spare keys of ours unbound). Reads the keymap when
    // the news leaves that in doubt.
    bool layoutChanged() override;

private:
    struct KeyboardNews;
    using Pair = std::pair<std::uint32_t, std::uint32_t>;  // keysyms at the first two levels

    explicit X11KeyOutput(std::unique_ptr<x11::Connection> connection);
    bool sendUnflushed(const Step& step, int delayMs);
    // Sends the bindings and give-backs kept since the last key event.
    void changeMapping();
    // Takes in one piece of the server's news of the keyboard (or of keys
    // that came back).
    void takeIn(_XEvent& event);
    // Takes in what has come, without waiting for the server.
    void takeInQueued();
    // Takes in what comes until `done` or until the time is up.
    template <typename Done>
    bool waitFor(std::int64_t ms, Done done);
    // Takes in the probe's answer, if it has come.
    void takeAnswer();
    // Gives back the keys whose unbinding waited for their release to come back.
    void giveBackReleased();
    // A change of the keymap not of our own; `newLayout` when it is a new layout.
    void foreignKeymap(bool newLayout);
    // Whether every key of `xkb` types what it did when the layout was read,
    // keys that others changed a little since and our own spare keys left
    // aside, and every key bound by us holds its pair.
    bool sameLayout(const _XkbDesc& xkb) const;
    // Whether the key holds the pair we bound it to (a round trip).
    bool stillBound(KeyCode key, const Pair& pair);
    // Takes in what the server has told of the keyboard since the last call
    // (after a round trip of its own when `roundTrip`, else right after the
    // caller's), and reads again what it told had changed (a spare key bound
    // by us included); false when the keymap or the keyboard's state cannot
    // be read.
    bool catchUp(bool roundTrip);

    std::unique_ptr<x11::Connection> connection_;
    // The marks of what the server has played (see flush()): an unmapped
    // window of ours, the property changed, and the marks sent and told of.
    unsigned long markWindow_ = 0;
    unsigned long markAtom_ = 0;
    bool keysSinceMark_ = false;
    std::deque<std::int64_t> marksOut_;  // when each mark not yet told of was sent
    std::unique_ptr<KeyboardNews> news_;
    std::unique_ptr<x11::KeyReturns> returns_;  // on Xwayland only
    KeyPathProbe probe_;
    KeyCode probeKey_ = 0;
    KeyPath saidPath_ = KeyPath::Checking;  // the last path logged
    // Spare keys given back once their release has come back from the
    // desktop: a key it still holds would type nothing without its binding.
    std::set<KeyCode> heldBack_;
    HeldKeys held_;  // the keys down; the spare keys bound are in bound_
    std::map<KeyCode, Pair> bound_;
    std::set<KeyCode> ours_;              // keys we have bound: news of changes to them is of our own
    bool layoutChanged_ = false;          // by others, since the layout was read
    bool layoutInDoubt_ = false;          // news of a new keymap, not yet read
    bool keymapChangedByOthers_ = false;  // while keys of ours were bound

    // The keysyms to bind at the first two levels; NoSymbol to give back.
    std::map<KeyCode, Pair> pendingMap_;
};

}  // namespace murmex
