// The values that shape talking, kept from one run to the next by the
// settings store and set in the Settings dialog.
#pragma once

#include <cstdint>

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

}  // namespace murmex
