// The texts the program shows of its own: the main window's title and
// captions, and why talking may not start. One constant to a line, as
// `inline constexpr const char* kName = "text";`, with no quote or backslash
// in the text: the end-to-end scripts read them from here.
#pragma once

namespace murmex {

// The main window's caption: its title until talking first starts, then
// whether talking is on. (The end-to-end scripts find the window by the
// title, and read these texts from this file: tests/e2e/xsession.sh.)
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
// A Wayland desktop that asks the user before it lets a program type (its
// remote-interaction dialog): while it waits for the answer, and once the
// user has refused (it asks again at the next message).
// clang-format off
inline constexpr const char* kCaptionWaitingForConsent = "MRV - Allow remote interaction in the desktop's dialog";
inline constexpr const char* kCaptionConsentRefused = "MRV - Refused: allow remote interaction when asked again";
// The system refused the keys (on Windows: the window with the focus is of a
// program that runs with higher rights), until a message goes out whole.
inline constexpr const char* kCaptionKeysRefused = "MRV - The keys were refused: run Murmex Pro with the game's rights";
// clang-format on

// Why talking may not start, as the box says it.
inline constexpr const char* kRateNotNumber = "Message rate is not a valid number!";
inline constexpr const char* kRateOutOfRange = "Message rate should be between 1 and 10!";
inline constexpr const char* kNoMessage = "There is no message to talk!";

}  // namespace murmex
