// The keyboard layout as Windows gives it (Wine's US layout here).
#include <gtest/gtest.h>

#include "platform/win32/win32_keys.h"

namespace murmex {
namespace {

using win32::isExtended;
using win32::scanCodeOf;
using win32::virtualKeyOf;

class Win32LayoutTest : public ::testing::Test {
protected:
    HKL hkl = GetKeyboardLayout(0);
    std::unique_ptr<KeyboardLayout> layout = win32::layoutOf(hkl);
};

TEST_F(Win32LayoutTest, CharactersOnTheLayoutGoToTheirKeysWithTheirScanCodes) {
    const struct {
        char32_t ch;
        std::uint8_t vk;
        std::uint8_t scan;
        bool shift;
    } cases[] = {
        {U'a', 'A', 0x1E, false},      {U'A', 'A', 0x1E, true},       {U'1', '1', 0x02, false},
        {U'!', '1', 0x02, true},       {U'@', '2', 0x03, true},       {U' ', VK_SPACE, 0x39, false},
        {U'~', VK_OEM_3, 0x29, true},  {U'`', VK_OEM_3, 0x29, false}, {U'+', VK_OEM_PLUS, 0x0D, true},
        {U'/', VK_OEM_2, 0x35, false}, {U':', VK_OEM_1, 0x27, true},  {U'|', VK_OEM_5, 0x2B, true},
    };
    for (const auto& c : cases) {
        const KeyMapping m = layout->mapChar(c.ch);
        SCOPED_TRACE(static_cast<char>(c.ch));
        ASSERT_EQ(m.kind, KeyMapping::Kind::Key);
        EXPECT_EQ(virtualKeyOf(m.key), c.vk);
        EXPECT_EQ(scanCodeOf(m.key), c.scan);
        EXPECT_FALSE(isExtended(m.key));
        EXPECT_EQ(m.shift, c.shift);
        EXPECT_FALSE(m.altGr);
    }
}

TEST_F(Win32LayoutTest, CharactersTheLayoutLacksAreTypedAsThemselves) {
    for (char32_t ch : {U'\u00E9', U'\u20AC', U'\u1E9E', U'\u65E5', U'\U0001F600', U'\u0001'}) {
        const KeyMapping m = layout->mapChar(ch);
        EXPECT_EQ(m.kind, KeyMapping::Kind::Unicode) << static_cast<std::uint32_t>(ch);
        EXPECT_EQ(m.symbol, static_cast<std::uint32_t>(ch));
    }
}

TEST_F(Win32LayoutTest, NamedKeysHaveTheirVirtualKeysAndTheExtendedFlagWhereTheKeyNeedsIt) {
    const struct {
        NamedKey key;
        std::uint8_t vk;
        bool extended;
    } cases[] = {
        {NamedKey::Enter, VK_RETURN, false},
        {NamedKey::Tab, VK_TAB, false},
        {NamedKey::Escape, VK_ESCAPE, false},
        {NamedKey::Backspace, VK_BACK, false},
        {NamedKey::Home, VK_HOME, true},
        {NamedKey::End, VK_END, true},
        {NamedKey::Left, VK_LEFT, true},
        {NamedKey::Right, VK_RIGHT, true},
        {NamedKey::Up, VK_UP, true},
        {NamedKey::Down, VK_DOWN, true},
        {NamedKey::PageUp, VK_PRIOR, true},
        {NamedKey::PageDown, VK_NEXT, true},
        {NamedKey::Insert, VK_INSERT, true},
        {NamedKey::Delete, VK_DELETE, true},
        {NamedKey::Divide, VK_DIVIDE, true},
        {NamedKey::NumLock, VK_NUMLOCK, true},
        {NamedKey::PrintScreen, VK_SNAPSHOT, true},
        {NamedKey::Break, VK_CANCEL, true},
        {NamedKey::Multiply, VK_MULTIPLY, false},
        {NamedKey::Add, VK_ADD, false},
        {NamedKey::Subtract, VK_SUBTRACT, false},
        {NamedKey::CapsLock, VK_CAPITAL, false},
        {NamedKey::ScrollLock, VK_SCROLL, false},
        {NamedKey::Clear, VK_CLEAR, false},
        {NamedKey::Help, VK_HELP, false},
        {NamedKey::F1, VK_F1, false},
        {NamedKey::F12, VK_F12, false},
        {NamedKey::F16, VK_F16, false},
    };
    for (const auto& c : cases) {
        const KeyMapping m = layout->mapKey(c.key);
        SCOPED_TRACE(std::string(namedKeyName(c.key)));
        ASSERT_EQ(m.kind, KeyMapping::Kind::Key);
        EXPECT_EQ(virtualKeyOf(m.key), c.vk);
        EXPECT_EQ(isExtended(m.key), c.extended);
        const UINT layoutScan = MapVirtualKeyExW(c.vk, MAPVK_VK_TO_VSC_EX, hkl) & 0xFF;
        if (layoutScan != 0) {
            EXPECT_EQ(scanCodeOf(m.key), layoutScan);
        }
        EXPECT_FALSE(m.shift || m.altGr);
    }
    // The keys that every layout puts in the same place keep their scan codes.
    EXPECT_EQ(scanCodeOf(layout->mapKey(NamedKey::Enter).key), 0x1C);
    EXPECT_EQ(scanCodeOf(layout->mapKey(NamedKey::Left).key), 0x4B);
    EXPECT_EQ(scanCodeOf(layout->mapKey(NamedKey::F12).key), 0x58);
    // Wine's layout gives F13 to F16 no scan code; they get the standard ones.
    EXPECT_EQ(scanCodeOf(layout->mapKey(NamedKey::F13).key), 0x64);
    EXPECT_EQ(scanCodeOf(layout->mapKey(NamedKey::F16).key), 0x67);
}

TEST_F(Win32LayoutTest, ModifiersAreTheLeftKeysAndAltGrIsCtrlWithRightAlt) {
    const KeyCode shift = layout->modifierKey(Modifier::Shift);
    const KeyCode ctrl = layout->modifierKey(Modifier::Ctrl);
    const KeyCode alt = layout->modifierKey(Modifier::Alt);
    EXPECT_EQ(virtualKeyOf(shift), VK_LSHIFT);
    EXPECT_EQ(scanCodeOf(shift), 0x2A);
    EXPECT_EQ(virtualKeyOf(ctrl), VK_LCONTROL);
    EXPECT_EQ(scanCodeOf(ctrl), 0x1D);
    EXPECT_EQ(virtualKeyOf(alt), VK_LMENU);
    EXPECT_EQ(scanCodeOf(alt), 0x38);
    EXPECT_FALSE(isExtended(shift) || isExtended(ctrl) || isExtended(alt));

    const std::vector<KeyCode> altGr = layout->altGrKeys();
    ASSERT_EQ(altGr.size(), 2u);
    EXPECT_EQ(altGr[0], ctrl);
    EXPECT_EQ(virtualKeyOf(altGr[1]), VK_RMENU);
    EXPECT_EQ(scanCodeOf(altGr[1]), 0x38);
    EXPECT_TRUE(isExtended(altGr[1]));
    EXPECT_TRUE(layout->spareKeys().empty());
}

TEST(Win32KeyInputTest, KeysGoOutAsScanCodesWithTheirVirtualKeys) {
    const HKL hkl = GetKeyboardLayout(0);
    const INPUT a = win32::keyInput(win32::keyFor('A', hkl), false);
    EXPECT_EQ(a.type, static_cast<DWORD>(INPUT_KEYBOARD));
    EXPECT_EQ(a.ki.wVk, 'A');
    EXPECT_EQ(a.ki.wScan, 0x1E);
    EXPECT_EQ(a.ki.dwFlags, static_cast<DWORD>(KEYEVENTF_SCANCODE));

    const INPUT left = win32::keyInput(win32::keyFor(VK_LEFT, hkl), true);
    EXPECT_EQ(left.ki.wVk, VK_LEFT);
    EXPECT_EQ(left.ki.wScan, 0x4B);
    EXPECT_EQ(left.ki.dwFlags,
              static_cast<DWORD>(KEYEVENTF_SCANCODE | KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP));

    // A key the layout gives no scan code can only go out by its virtual key.
    const INPUT bare = win32::keyInput(win32::packKey(VK_F16, 0, false), false);
    EXPECT_EQ(bare.ki.wVk, VK_F16);
    EXPECT_EQ(bare.ki.dwFlags, 0u);

    const INPUT unit = win32::unicodeInput(0xD83D, true);
    EXPECT_EQ(unit.ki.wVk, 0);
    EXPECT_EQ(unit.ki.wScan, 0xD83D);
    EXPECT_EQ(unit.ki.dwFlags, static_cast<DWORD>(KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
}

}  // namespace
}  // namespace murmex
