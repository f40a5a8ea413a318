#include "platform/x11/x11_keysyms.h"

#include <xkbcommon/xkbcommon.h>

#include <array>

namespace murmex::x11 {
namespace {

constexpr std::uint32_t kUnicodeKeysymBase = 0x01000000;

constexpr bool isKeypadKeysym(std::uint32_t keysym) {
    return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal;
}

constexpr bool isPrintable(char32_t ch) {
    return ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0) && ch <= 0x10FFFF &&
           !(ch >= 0xD800 && ch <= 0xDFFF);
}

constexpr std::array<std::uint32_t, kNamedKeyCount> kNamedKeysyms{
    XKB_KEY_Return,    XKB_KEY_Tab,      XKB_KEY_Escape,      XKB_KEY_Home,   XKB_KEY_End,
    XKB_KEY_Left,      XKB_KEY_Right,    XKB_KEY_Up,          XKB_KEY_Down,   XKB_KEY_Prior,
    XKB_KEY_Next,      XKB_KEY_Num_Lock, XKB_KEY_Scroll_Lock, XKB_KEY_Print,  XKB_KEY_Break,
    XKB_KEY_BackSpace, XKB_KEY_Clear,    XKB_KEY_Caps_Lock,   XKB_KEY_Insert, XKB_KEY_Delete,
    XKB_KEY_Help,      XKB_KEY_F1,       XKB_KEY_F2,          XKB_KEY_F3,     XKB_KEY_F4,
    XKB_KEY_F5,        XKB_KEY_F6,       XKB_KEY_F7,          XKB_KEY_F8,     XKB_KEY_F9,
    XKB_KEY_F10,       XKB_KEY_F11,      XKB_KEY_F12,         XKB_KEY_F13,    XKB_KEY_F14,
    XKB_KEY_F15,       XKB_KEY_F16,      XKB_KEY_KP_Multiply, XKB_KEY_KP_Add, XKB_KEY_KP_Subtract,
    XKB_KEY_KP_Divide,
};

}  // namespace

std::uint32_t keysymForChar(char32_t ch) {
    if ((ch >= 0x20 && ch <= 0x7E) || (ch >= 0xA0 && ch <= 0xFF)) return ch;
    xkb_keysym_t keysym = xkb_utf32_to_keysym(ch);
    if (keysym != XKB_KEY_NoSymbol) return keysym;
    return kUnicodeKeysymBase | ch;
}

char32_t charForKeysym(std::uint32_t keysym) {
    if (keysym == XKB_KEY_NoSymbol || isKeypadKeysym(keysym)) return 0;
    char32_t ch = xkb_keysym_to_utf32(keysym);
    return isPrintable(ch) ? ch : 0;
}

std::uint32_t keysymForNamedKey(NamedKey key) {
    return kNamedKeysyms[static_cast<std::size_t>(key)];
}

}  // namespace murmex::x11
