// Keys, key events and key-output steps: the vocabulary shared by the key-string
// parser, the planner, the player and the platform back ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murmex {

enum class NamedKey : std::uint8_t {
    Enter,
    Tab,
    Escape,
    Home,
    End,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    NumLock,
    ScrollLock,
    PrintScreen,
    Break,
    Backspace,
    Clear,
    CapsLock,
    Insert,
    Delete,
    Help,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,
    F16,
    Multiply,
    Add,
    Subtract,
    Divide,  // numeric keypad
};

// The canonical upper-case name ("ENTER", "F12", "PGUP", ...).
std::string_view namedKeyName(NamedKey key);

enum class Modifier : std::uint8_t { Shift, Ctrl, Alt };
inline constexpr Modifier kAllModifiers[] = {Modifier::Shift, Modifier::Ctrl, Modifier::Alt};

// One abstract event of a parsed key string.
struct KeyEvent {
    enum class Kind : std::uint8_t { ModifierDown, ModifierUp, Key, Char };
    Kind kind{};
    Modifier modifier{};  // ModifierDown, ModifierUp
    NamedKey key{};       // Key
    char32_t ch = 0;      // Char

    static KeyEvent down(Modifier m) { return {Kind::ModifierDown, m, {}, 0}; }
    static KeyEvent up(Modifier m) { return {Kind::ModifierUp, m, {}, 0}; }
    static KeyEvent press(NamedKey k) { return {Kind::Key, {}, k, 0}; }
    static KeyEvent character(char32_t c) { return {Kind::Char, {}, {}, c}; }
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// A platform key, opaque to the core (an X11 keycode; on Windows the virtual-key
// code with its scan code).
using KeyCode = std::uint32_t;

// How the live layout produces a character or a named key.
struct KeyMapping {
    enum class Kind : std::uint8_t {
        Key,      // press `key`, with Shift and/or AltGr as flagged
        Spare,    // not in the layout: bind `symbol` to a spare key for the moment
        Unicode,  // not in the layout: send the character itself (UTF-16 units)
    };
    Kind kind = Kind::Key;
    KeyCode key = 0;
    bool shift = false;
    bool altGr = false;
    // Spare: the keysym to bind at the first level, and `shiftedSymbol` at
    // the second (0: the same), the character's upper case when it has one;
    // `shift` says the character is the second. Unicode: `shiftedSymbol` is
    // the character that a held Shift makes of it (0: the same).
    std::uint32_t symbol = 0;
    std::uint32_t shiftedSymbol = 0;
};

// A snapshot of the keyboard layout, read at the start of every message.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    virtual KeyMapping mapChar(char32_t ch) const = 0;
    virtual KeyMapping mapKey(NamedKey key) const = 0;
    virtual KeyCode modifierKey(Modifier m) const = 0;
    // The keys that together select the AltGr level (X11: ISO_Level3_Shift;
    // Windows: Ctrl and Alt). Empty when the layout has no such level.
    virtual std::vector<KeyCode> altGrKeys() const = 0;
    // Keys with nothing bound to them, free for Spare mappings.
    virtual std::vector<KeyCode> spareKeys() const = 0;
};

// One step of key output, sent to the platform with one system call each.
struct Step {
    enum class Kind : std::uint8_t {
        Down,         // key down
        Up,           // key up
        Bind,         // bind `symbol` to the spare `key`
        Unbind,       // give the spare `key` back
        UnicodeDown,  // one UTF-16 unit `symbol`, pressed
        UnicodeUp,    // one UTF-16 unit `symbol`, released
        Wait,         // nothing is sent; the pause alone
    };
    Kind kind{};
    KeyCode key = 0;
    std::uint32_t symbol = 0;
    int pauseMs = 0;      // time to leave after this step before the next one
    bool hotKey = false;  // a press or release of the program's own hot key (F12)
    // A Wait whose pause counts from the moment the system has played every
    // step before it (KeyOutput::sync()), not from when they were sent.
    bool afterPlayed = false;
    std::uint32_t shiftedSymbol = 0;  // Bind: the keysym at the second level
    friend bool operator==(const Step&, const Step&) = default;
};

// What the user is holding down when a message starts.
struct LiveKeyboard {
    bool capsLock = false;
    std::vector<KeyCode> heldModifiers;  // Shift, Ctrl or Alt keys held down
};

// The platform's key output.
// Where keys sent now go. Some desktops hold a program's keys until the user
// has allowed it to type (a Wayland desktop asks in a dialog of its own), and
// the user may refuse.
enum class KeyPath : std::uint8_t {
    Open,             // to the window with the focus
    Checking,         // not known yet: ask again in a moment
    AwaitingConsent,  // held until the user answers the desktop's question
    Refused,          // the user refused: the desktop asks again at the next key
};
// How far KeyOutput::keyPath() may go to know the path.
enum class PathQuery : std::uint8_t {
    Known,       // what is known now, without sending anything
    Find,        // finds out while it does not know (may send a key)
    FindAfresh,  // finds out again, also what it knew (the user may have
                 // taken back a consent since)
};

class KeyOutput {
public:
    virtual ~KeyOutput() = default;
    // Where keys sent now would go, found out as far as `query` lets it.
    // Outputs whose keys no desktop holds are always open.
    virtual KeyPath keyPath(PathQuery query) {
        (void)query;
        return KeyPath::Open;
    }
    virtual std::unique_ptr<KeyboardLayout> readLayout() = 0;
    virtual LiveKeyboard liveState() = 0;
    // Sends one step; false when the system refused it (the input was blocked).
    [[nodiscard]] virtual bool send(const Step& step) = 0;
    // Whether the system itself can leave the pause between two steps. Then
    // the later one goes out at once, through sendAfter(), and the program
    // need not wake up to send it. Nothing says so unless it can.
    virtual bool keepsPauseBetween(const Step& before, const Step& after) const {
        (void)before;
        (void)after;
        return false;
    }
    // Sends a step that the system plays `pauseMs` after the step sent before
    // it; only where keepsPauseBetween() said so. It may stay in a buffer until
    // the next send() or flush().
    [[nodiscard]] virtual bool sendAfter(const Step& step, int pauseMs) {
        (void)pauseMs;
        return send(step);
    }
    virtual void flush() {}
    // Waits until the system has played every step sent so far; false when
    // it cannot be reached. Outputs that play each step as it is sent need
    // not wait.
    [[nodiscard]] virtual bool sync() { return true; }
    // Whether the system is still playing steps sent before the last flush()
    // but one. One that keeps pauses itself plays them at its own pace, and a
    // busy one falls behind the program's clock: steps sent meanwhile would
    // wait in its queue and go out after a stop, a grab or a change of the
    // focus had been seen. Outputs that play each step as it is sent never are.
    virtual bool behind() { return false; }
    // Whether someone else has changed the keyboard layout (its keymap, or
    // the group in use) since the last readLayout(): keys planned for the old
    // one would type other characters. Outputs whose keys do not depend on
    // the layout never say so.
    virtual bool layoutChanged() { return false; }
};

}  // namespace murmex
