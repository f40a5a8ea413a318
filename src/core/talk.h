// Talking: starting and stopping, the checks before a start, the F12 hot key
// and the send tick that types one message at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/ports.h"

namespace murmex {

// How talking walks the list. The settings store keeps the way as a number
// and may hold any 16-bit value; one outside these four is kept as it is (it
// is written back unchanged), talks top to bottom, and leaves the send-way
// description alone.
enum class SendWay : std::int16_t { TopToBottom = 0, BottomToTop = 1, Random = 2, OnlySelected = 3 };

inline constexpr bool isKnownSendWay(SendWay way) {
    return way >= SendWay::TopToBottom && way <= SendWay::OnlySelected;
}

// The two program-wide values that shape talking.
struct ProgramValues {
    SendWay sendWay = SendWay::TopToBottom;
    std::int16_t delaySeconds = 0;  // whole seconds of random extra delay per message
    // Type only into the window that had the focus at the first tick of a run
    // of talking (a terminal that takes the focus meanwhile would run the
    // message as a command).
    bool keepToGameWindow = false;
};

// The main window's caption: its title until talking first starts, then
// whether talking is on. (The end-to-end scripts find the window by the
// title; tests/e2e/xsession.sh holds it for them.)
inline constexpr const char* kMainWindowTitle = "RuneScape Murmex Professional";
inline constexpr const char* kCaptionStarted = "MRV - Started";
inline constexpr const char* kCaptionStopped = "MRV - Stopped";
// While talking, as long as typing cannot reach the window with the focus.
inline constexpr const char* kCaptionWaitingForX11 = "MRV - Waiting for an X11 window";

// Why talking may not start, as the box says it.
inline constexpr const char* kRateNotNumber = "Message rate is not a valid number!";
inline constexpr const char* kRateOutOfRange = "Message rate should be between 1 and 10!";
inline constexpr const char* kNoMessage = "There is no message to talk!";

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
    // done (ticks meanwhile count as one), so that no message is skipped; a
    // tick while one of the program's own windows has the focus types nothing
    // and keeps the place in the list; so does one, while keepToGameWindow is
    // on, while another window than the run's target has the focus; and so
    // does one while typing cannot reach the focused window, with the caption
    // saying so until a tick can type again.
    void sendTick();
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
    TalkPorts p_;
    bool talking_ = false;
    SendWay talkingWay_ = SendWay::TopToBottom;
    bool tickHeld_ = false;
    bool waitingCaption_ = false;
    std::optional<std::uint64_t> target_;  // the window a run keeps to
    int sendPosition_ = 0;
    bool f12Latched_ = false;
};

}  // namespace murmex
