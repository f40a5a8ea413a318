// Talking: starting and stopping, the checks before a start, the F12 hot key
// and the send tick that types one message at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/ports.h"
#include "core/program_values.h"
#include "core/texts.h"

namespace murmex {

struct TalkPorts {
    TalkWindow& window;
    MessageList& list;
    RepeatingTimer& sendTimer;  // one tick, one message
    RepeatingTimer& f12Poll;    // every 100 ms
    MessageBox& messageBox;
    KeyState& keyState;
    RandomSource& random;
    Typist& typist;
    ProgramValues& values;
    NumberFormat numberFormat;
    FocusedWindow* focusedWindow = nullptr;  // needed for keepToGameWindow
};

class Talk {
public:
    static constexpr int kF12PollPeriodMs = 100;

    explicit Talk(TalkPorts ports);
    ~Talk();
    Talk(const Talk&) = delete;
    Talk& operator=(const Talk&) = delete;

    // Why talking may not start now (the text for the box), or nothing when
    // it may: the rate is checked first, then the list.
    std::optional<std::string> startRefusal() const;
    // The start button and F12: starts talking (or shows why not), or stops it.
    void toggleTalking();
    // The window's talking look: minimised, the rate locked, the list buttons
    // hidden, the captions; the send timer is already running.
    void switchToStarted();
    // Stops the send timer and any message still waiting, goes back to the
    // first message, and gives the window its stopped look.
    void switchToStopped();

    // One tick of the send timer: types the next message of the way talking
    // started with. A way changed while talking waits for the next start.
    // A tick while the last message is still being typed waits until it is
    // done (ticks meanwhile count as one), so that no message is skipped.
    // A message counts as typed (it is selected and the place in the list
    // moves on) only once it has gone out whole: see mayType().
    void sendTick();
    // Whether keys may go out now, asked by the typist right before each
    // part of a message. Not into the program's own windows, not while no
    // window has the focus or typing cannot reach it, not while another
    // program holds the keyboard, while keepToGameWindow is on only into the
    // run's target, and not while the desktop holds the keys for the user's
    // consent or the user has refused it (the first ask of a run finds out
    // afresh). Said no to, the caption says why (until keys may go out
    // again); the program's own windows, and a path still being found out,
    // need no word.
    bool mayType();
    // The Tools item: on or off, the next message that can go out takes the
    // window in front as its target.
    void setKeepToGameWindow(bool on);
    // One tick of the F12 poll: a release of F12 toggles talking.
    void pollF12();

    bool isTalking() const { return talking_; }
    // The way of the current (or last) run of talking.
    SendWay talkingWay() const { return talkingWay_; }
    // Where the next tick of the two ordered ways reads the list. A full int: a list can
    // hold more items than a 16-bit position can count.
    int sendPosition() const { return sendPosition_; }
    // F12 has been seen down and not yet released.
    bool f12Latched() const { return f12Latched_; }

    // The period a tick sets: the rate plus r x 1000 x the delay, in whole ms.
    static int nextPeriod(double rateSeconds, float r, int delaySeconds);

private:
    enum class Hold : std::uint8_t {
        None,
        OwnWindow,
        NoWindow,
        NotReachable,
        Keyboard,
        GameWindow,
        PathChecking,
        Consent,
        Refused
    };
    Hold holdFor();
    // The holds of where the focus is.
    Hold focusHold();
    // The hold of where keys go.
    static Hold pathHold(KeyPath path);
    void takeTarget(const FocusLook& focus);
    void messageDone(bool typed);
    void showCaption(const char* caption);

    // The window a run keeps to, followed by the focus port.
    struct Target {
        std::uint64_t window = 0;
        std::string program;
    };
    // The message handed to the typist, counted once it has gone out.
    struct Sent {
        int index = 0;
        int run = 0;
        SendWay way = SendWay::TopToBottom;
    };

    TalkPorts p_;
    bool talking_ = false;
    SendWay talkingWay_ = SendWay::TopToBottom;
    bool tickHeld_ = false;
    const char* caption_ = nullptr;  // the caption last given while talking
    std::optional<Target> target_;
    std::optional<Sent> sent_;
    int run_ = 0;              // counts the starts
    int pathRun_ = 0;          // the run whose key path has been asked for
    bool pathAfresh_ = false;  // the focus was where keys could not go since
    int sendPosition_ = 0;
    bool f12Latched_ = false;
};

}  // namespace murmex
