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
    // Type only into the window that had the focus at the first message of a
    // run of talking, or, once that window has closed, into the next window
    // of the same program to take the focus (a terminal that takes the focus
    // meanwhile would run the message as a command).
    bool keepToGameWindow = false;
};

// The main window's caption: its title until talking first starts, then
// whether talking is on. (The end-to-end scripts find the window by the
// title; tests/e2e/xsession.sh holds it for them.)
inline constexpr const char* kMainWindowTitle = "RuneScape Murmex Professional";
inline constexpr const char* kCaptionStarted = "MRV - Started";
inline constexpr const char* kCaptionStopped = "MRV - Stopped";
// While talking, as long as nothing can be typed, each saying why: typing
// cannot reach the window with the focus, no window has the focus, another
// program holds the keyboard, or (keeping to the game window) the game window
// has not got the focus or has closed.
inline constexpr const char* kCaptionWaitingForX11 = "MRV - Waiting for an X11 window";
inline constexpr const char* kCaptionWaitingForFocus = "MRV - Waiting for a window with the focus";
inline constexpr const char* kCaptionWaitingForKeyboard = "MRV - Waiting: another program holds the keyboard";
inline constexpr const char* kCaptionWaitingForGameWindow = "MRV - Waiting for the game window";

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
    // done (ticks meanwhile count as one), so that no message is skipped.
    // A message counts as typed (it is selected and the place in the list
    // moves on) only once it has gone out whole: see mayType().
    void sendTick();
    // Whether keys may go out now, asked by the typist right before each
    // part of a message. Not into the program's own windows, not while no
    // window has the focus or typing cannot reach it, not while another
    // program holds the keyboard, and, while keepToGameWindow is on, only
    // into the run's target. Said no to, the caption says why (until keys
    // may go out again); the program's own windows need no word.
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
    enum class Hold : std::uint8_t { None, OwnWindow, NoWindow, NotReachable, Keyboard, GameWindow };
    Hold holdFor();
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
    int run_ = 0;  // counts the starts
    int sendPosition_ = 0;
    bool f12Latched_ = false;
};

}  // namespace murmex
