// Talking: starting and stopping, the checks before a start, the F12 hot key
// and the send tick that types one message at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/ports.h"

namespace murmex {

// The two program-wide values that shape talking.
struct ProgramValues {
    std::int16_t Way = 0;    // 0 top to bottom, 1 bottom to top, 2 random, 3 only the selected
    std::int16_t Delay = 0;  // whole seconds of random extra delay per message
};

// The main window's caption: its title until talking first starts, then
// whether talking is on. (The end-to-end scripts find the window by the
// title; tests/e2e/xsession.sh holds it for them.)
inline constexpr const char* kMainWindowTitle = "RuneScape Murmex Professional";
inline constexpr const char* kCaptionStarted = "MRV - Started";
inline constexpr const char* kCaptionStopped = "MRV - Stopped";

inline constexpr const char* kInputOk = "1";
inline constexpr const char* kRateNotNumber = "Message rate is not a valid number!";
inline constexpr const char* kRateOutOfRange = "Message rate should be between 1 and 10!";
inline constexpr const char* kNoMessage = "There is no message to talk!";
inline constexpr const char* kHotKeyLatched = "12";

struct TalkPorts {
    TalkWindow& window;
    MessageList& list;
    std::array<RepeatingTimer*, 4> timers;  // the send timers, index = send way
    RepeatingTimer& keyCatch;               // the 100 ms F12 poll
    MessageBox& messageBox;
    KeyState& keyState;
    RandomSource& random;
    Typist& typist;
    ProgramValues& values;
    NumberFormat numberFormat;
};

class Talk {
public:
    static constexpr int kKeyCatchPeriodMs = 100;

    explicit Talk(TalkPorts ports);
    ~Talk();
    Talk(const Talk&) = delete;
    Talk& operator=(const Talk&) = delete;

    // "1" when talking may start, else the message to show.
    std::string InputTest() const;
    // Toggles between stopped and started.
    void SStart();
    void DisableAll();
    void EnableAll();

    // One event of send timer i.
    void sendTick(int i);
    // One event of KeyCatch.
    void pollF12();

    bool Started() const { return started_; }
    // The send position. It is a full int: a list can hold more items than a
    // 16-bit position can count.
    int MsgPos() const { return msgPos_; }
    const std::string& KeyFlag() const { return keyFlag_; }

    // The period a tick sets: the rate plus r x 1000 x Delay, in whole ms.
    static int nextPeriod(double rateSeconds, float r, int delaySeconds);

private:
    TalkPorts p_;
    bool started_ = false;
    int msgPos_ = 0;
    std::string keyFlag_;
};

}  // namespace murmex
