#include <gtest/gtest.h>

#include "platform/x11/x11_keysyms.h"
#include "x_fixture.h"

namespace murmex::testing {
namespace {

using x11::charForKeysym;
using x11::keysymForChar;
using x11::keysymForNamedKey;

TEST(X11Keysyms, CharactersGetTheirKeysyms) {
    struct Case {
        char32_t ch;
        const char* keysym;  // its name in Xlib
    };
    const Case cases[] = {
        {U' ', "space"},        {U'a', "a"},          {U'~', "asciitilde"}, {U'\u00A0', "nobreakspace"},
        {U'é', "eacute"},       {U'ÿ', "ydiaeresis"}, {U'€', "EuroSign"},   {U'Ā', "Amacron"},
        {U'ж', "Cyrillic_zhe"}, {U'☺', "U263A"},      {U'😀', "U1F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(keysymForChar(c.ch), keysymNamed(c.keysym));
    }
}

TEST(X11Keysyms, KeysymsGiveBackTheirCharacters) {
    for (char32_t ch = 0x20; ch <= 0xFF; ++ch) {
        if (ch == 0x7F) ch = 0xA0;
        EXPECT_EQ(charForKeysym(keysymForChar(ch)), ch) << "U+" << std::hex << static_cast<unsigned>(ch);
    }
    for (char32_t ch : {U'€', U'Ā', U'ж', U'ẞ', U'☺', U'😀'})
        EXPECT_EQ(charForKeysym(keysymForChar(ch)), ch) << "U+" << std::hex << static_cast<unsigned>(ch);
}

TEST(X11Keysyms, KeysThatTypeNoTextGiveNoCharacter) {
    // Control keys, dead keys, modifiers, and the keypad (used only by name).
    for (const char* name :
         {"Return", "Tab", "BackSpace", "Escape", "Delete", "dead_grave", "dead_circumflex", "Shift_L",
          "ISO_Level3_Shift", "F12", "KP_Add", "KP_1", "KP_Space", "KP_Equal"}) {
        EXPECT_EQ(charForKeysym(keysymNamed(name)), 0u) << name;
    }
}

TEST(X11Keysyms, NamedKeysGetTheirKeysyms) {
    struct Case {
        NamedKey key;
        const char* keysym;
    };
    const Case cases[] = {
        {NamedKey::Enter, "Return"},
        {NamedKey::Tab, "Tab"},
        {NamedKey::Escape, "Escape"},
        {NamedKey::Home, "Home"},
        {NamedKey::End, "End"},
        {NamedKey::Left, "Left"},
        {NamedKey::Right, "Right"},
        {NamedKey::Up, "Up"},
        {NamedKey::Down, "Down"},
        {NamedKey::PageUp, "Prior"},
        {NamedKey::PageDown, "Next"},
        {NamedKey::NumLock, "Num_Lock"},
        {NamedKey::ScrollLock, "Scroll_Lock"},
        {NamedKey::PrintScreen, "Print"},
        {NamedKey::Break, "Break"},
        {NamedKey::Backspace, "BackSpace"},
        {NamedKey::Clear, "Clear"},
        {NamedKey::CapsLock, "Caps_Lock"},
        {NamedKey::Insert, "Insert"},
        {NamedKey::Delete, "Delete"},
        {NamedKey::Help, "Help"},
        {NamedKey::F1, "F1"},
        {NamedKey::F2, "F2"},
        {NamedKey::F3, "F3"},
        {NamedKey::F4, "F4"},
        {NamedKey::F5, "F5"},
        {NamedKey::F6, "F6"},
        {NamedKey::F7, "F7"},
        {NamedKey::F8, "F8"},
        {NamedKey::F9, "F9"},
        {NamedKey::F10, "F10"},
        {NamedKey::F11, "F11"},
        {NamedKey::F12, "F12"},
        {NamedKey::F13, "F13"},
        {NamedKey::F14, "F14"},
        {NamedKey::F15, "F15"},
        {NamedKey::F16, "F16"},
        {NamedKey::Multiply, "KP_Multiply"},
        {NamedKey::Add, "KP_Add"},
        {NamedKey::Subtract, "KP_Subtract"},
        {NamedKey::Divide, "KP_Divide"},
    };
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(x11::kNamedKeyCount));
    for (const Case& c : cases) EXPECT_EQ(keysymForNamedKey(c.key), keysymNamed(c.keysym)) << c.keysym;
}

}  // namespace
}  // namespace murmex::testing
