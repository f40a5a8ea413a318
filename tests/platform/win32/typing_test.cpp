// Typing through SendInput into a real EDIT control of another thread, and
// the F12 key state, as the program does on Windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "core/player.h"
#include "keystring_cases.h"
#include "loop_timer.h"
#include "platform/win32/win32_focused_window.h"
#include "platform/win32/win32_key_output.h"
#include "platform/win32/win32_key_state.h"
#include "platform/win32/win32_keys.h"
#include "platform/win32/win32_text.h"
#include "target_window.h"

namespace murmex {
namespace {

using testing::KeyMessage;
using testing::KeyStringCase;
using testing::kKeyStringCases;
using testing::kLayoutKeyStringCases;
using testing::LayoutKeyStringCase;
using testing::LoopTimer;
using testing::SteadyClock;
using testing::TargetWindow;

// The EDIT control keeps each Enter as CR LF.
std::wstring fieldText(std::string_view typed) {
    std::string text;
    for (char c : typed) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return win32::wideFromUtf8(text).value_or(L"(not UTF-8)");
}

std::string keysDown() {
    std::string down;
    for (int vk = 1; vk < 255; ++vk)
        if ((GetAsyncKeyState(vk) & 0x8000) != 0) down += " " + std::to_string(vk);
    return down;
}

bool isNavigationKey(UINT vk) {
    return vk == VK_HOME || vk == VK_END || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN ||
           vk == VK_PRIOR || vk == VK_NEXT || vk == VK_INSERT || vk == VK_DELETE;
}

class Win32TypingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(target.ready()) << "the EDIT window did not get the focus"; }
    void TearDown() override {
        if (target.capsLockOn()) target.tapCapsLock();
    }

    // Types one message with its Enter, as a send tick does.
    void type(const std::string& message, const std::function<void()>& meanwhile = {}) {
        target.clear();
        player.typeMessage(message);
        if (meanwhile) meanwhile();
        const std::int64_t end = clock.nowMs() + 10'000;
        while (player.busy() && clock.nowMs() < end) {
            timer.poll();
            Sleep(1);
        }
        ASSERT_FALSE(player.busy()) << "still typing after 10 s";
    }

    // Types one message and checks what the window got: the text with the
    // closing Enter, each key, and that nothing is left down.
    void typesExactly(const std::string& keys, const std::string& typed) {
        SCOPED_TRACE(keys);
        type(keys);
        const std::wstring expected = fieldText(typed + "\n");
        EXPECT_EQ(target.waitForText(expected), expected);
        expectRealKeys();
        EXPECT_EQ(keysDown(), "") << "keys still down";
    }

    static void sendKey(UINT vk, bool release) {
        INPUT input =
            win32::keyInput(win32::keyFor(static_cast<std::uint8_t>(vk), GetKeyboardLayout(0)), release);
        ASSERT_EQ(SendInput(1, &input, sizeof(INPUT)), 1u);
    }
    static void tapKey(UINT vk) {
        sendKey(vk, false);
        sendKey(vk, true);
    }

    // Every key the window saw carried its real scan code, the keys of the
    // navigation block their extended flag, and only characters the layout
    // lacks came as Unicode packets.
    void expectRealKeys() {
        const HKL layout = GetKeyboardLayout(0);
        UINT lastDown = 0;
        for (const KeyMessage& k : target.keys()) {
            if (k.message == WM_CHAR) {
                const bool surrogate = k.vk >= 0xD800 && k.vk <= 0xDFFF;
                const bool onLayout = !surrogate && VkKeyScanExW(static_cast<WCHAR>(k.vk), layout) != -1;
                if (lastDown == VK_PACKET) {
                    EXPECT_FALSE(onLayout)
                        << "U+" << std::hex << k.vk << " is on the layout but came as a packet";
                }
                continue;
            }
            if (k.message == WM_KEYDOWN || k.message == WM_SYSKEYDOWN) lastDown = k.vk;
            if (k.vk == VK_PACKET) continue;
            const UINT scan = MapVirtualKeyExW(k.vk, MAPVK_VK_TO_VSC, layout) & 0xFF;
            if (scan != 0) {
                EXPECT_EQ(k.scan, scan) << "virtual key " << k.vk << " came with the wrong scan code";
            }
            if (isNavigationKey(k.vk)) {
                EXPECT_TRUE(k.extended) << "virtual key " << k.vk << " is extended";
            }
        }
    }

    TargetWindow target;
    SteadyClock clock;
    LoopTimer timer{clock};
    Win32KeyOutput output;
    Player player{output, timer, clock};
};

// Keeping to the game window tells top-level windows apart by the foreground
// window, and knows a followed window that has been destroyed.
TEST(Win32FocusedWindowTest, NamesTheForegroundWindowAndSeesAFollowedOneDestroyed) {
    std::unique_ptr<Win32FocusedWindow> focus = Win32FocusedWindow::open(nullptr, nullptr);
    ASSERT_NE(focus, nullptr);
    TargetWindow game;
    ASSERT_TRUE(game.ready());
    const auto id = [](HWND window) {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
    };
    FocusLook look = focus->look();
    EXPECT_EQ(look.kind, FocusLook::Kind::Window);
    EXPECT_EQ(look.window, id(game.window()));
    EXPECT_FALSE(look.program.empty()) << "the window class at least";
    {
        TargetWindow other;
        ASSERT_TRUE(other.ready());
        EXPECT_EQ(focus->look().window, id(other.window()));
        EXPECT_NE(focus->look().window, id(game.window()));
        focus->follow(id(other.window()));
        EXPECT_FALSE(focus->followedGone());
    }
    EXPECT_TRUE(focus->followedGone()) << "destroyed with its TargetWindow";
    focus->follow(std::nullopt);
    EXPECT_FALSE(focus->followedGone());
}

TEST_F(Win32TypingTest, EveryKeyStringCaseArrivesExactlyAndLeavesNothingHeld) {
    for (const KeyStringCase& c : kKeyStringCases) typesExactly(c.keys, c.typed);
    for (const LayoutKeyStringCase& c : kLayoutKeyStringCases) typesExactly(c.keys, c.us);
    // Editing keys: only the EDIT control acts on them (a terminal passes
    // them on, the recording layout names them).
    const KeyStringCase editing[] = {
        {"xy{LEFT 2}z{END}", "zxy"},
        {"ab{HOME}c{END}d", "cabd"},
        {"abc{BS}{BKSP}d", "ad"},
        {"ab{LEFT}{DEL}", "a"},
    };
    for (const KeyStringCase& c : editing) typesExactly(c.keys, c.typed);
}

// Run with the German layout live (under Wine: the X server's layout set to
// "de" before the program starts).
TEST_F(Win32TypingTest, GermanLayoutTypesOnItsOwnKeysAndAltGrAsCtrlWithRightAlt) {
    const char* env = std::getenv("MURMEX_XKB_LAYOUT");
    const auto language = PRIMARYLANGID(LOWORD(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0))));
    if ((env == nullptr || std::string(env) != "de") && language != LANG_GERMAN)
        GTEST_SKIP() << "needs the German keyboard layout";
    const HKL layout = GetKeyboardLayout(0);
    ASSERT_EQ(VkKeyScanExW(L'@', layout), 0x0651) << "AltGr+Q is not @: not the German layout";

    const struct {
        std::string keys;
        std::string typed;
    } cases[] = {
        {"zy+(zy)", "zyZY"},  // Z and Y trade places
        {"#'+#", "#''"},
        // Not on Wine's German layout: typed as themselves. (Wine loses a
        // Unicode "^" while its X layout has a dead circumflex.)
        {"\u00DF\u00E4\u00F6\u00FC\u20AC\u00B4`\u00B0", "\u00DF\u00E4\u00F6\u00FC\u20AC\u00B4`\u00B0"},
    };
    for (const auto& c : cases) typesExactly(c.keys, c.typed);
    for (const LayoutKeyStringCase& c : kLayoutKeyStringCases) typesExactly(c.keys, c.german);

    // AltGr characters go out on their own keys with left Ctrl and right Alt
    // held, as the AltGr key itself sends them. (Wine makes no character of
    // injected AltGr, so only the keys are checked here.)
    type("@{{}|{}}");
    expectRealKeys();
    EXPECT_EQ(keysDown(), "") << "keys still down";
    std::vector<UINT> altGrKeys;
    bool leftCtrl = false, rightAlt = false, shift = false;
    for (const KeyMessage& k : target.keys()) {
        const bool down = k.message == WM_KEYDOWN || k.message == WM_SYSKEYDOWN;
        if (k.message == WM_CHAR) continue;
        if (k.vk == VK_CONTROL && !k.extended) leftCtrl = down;
        if (k.vk == VK_MENU && k.extended) rightAlt = down;
        if (k.vk == VK_SHIFT) shift = down;
        if (down && k.vk != VK_CONTROL && k.vk != VK_MENU && k.vk != VK_SHIFT && k.vk != VK_RETURN) {
            EXPECT_TRUE(leftCtrl && rightAlt && !shift) << "virtual key " << k.vk << " without AltGr";
            altGrKeys.push_back(k.vk);
        }
    }
    EXPECT_EQ(altGrKeys, (std::vector<UINT>{'Q', '7', VK_OEM_102, '0'}));
}

TEST_F(Win32TypingTest, CapsLockOnChangesNothingTypedAndStaysOn) {
    target.tapCapsLock();
    // Wine keeps a thread's key state for 50 ms; asking more often sees no
    // change. The key output reads the toggle on this thread, so the user's
    // press must have reached this thread's view too, as it has long done when
    // a user turned Caps Lock on before talking.
    // A user's Caps Lock has been on for a while when talking starts: both
    // views must still show it past another of Wine's 50 ms periods.
    const auto thisThreadSeesIt = [] { return (GetKeyState(VK_CAPITAL) & 1) != 0; };
    for (int i = 0; i < 20 && !(target.capsLockOn() && thisThreadSeesIt()); ++i) Sleep(60);
    Sleep(150);
    ASSERT_TRUE(target.capsLockOn());
    ASSERT_TRUE(thisThreadSeesIt());
    type("Ab1 +x");
    EXPECT_EQ(target.waitForText(L"Ab1 X\r\n"), L"Ab1 X\r\n");
    EXPECT_TRUE(target.capsLockOn());
    EXPECT_EQ(keysDown(), "");
}

TEST_F(Win32TypingTest, AShiftTheUserHoldsIsWaitedForThenLetGo) {
    const struct {
        const char* name;
        int releaseAfterMs;  // when the user lets go; -1: never
    } cases[] = {{"let go during the wait", 100}, {"held on", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sendKey(VK_LSHIFT, false);
        std::thread user;
        const std::int64_t start = clock.nowMs();
        type("ab", [&] {
            if (c.releaseAfterMs >= 0)
                user = std::thread([&] {
                    Sleep(static_cast<DWORD>(c.releaseAfterMs));
                    sendKey(VK_LSHIFT, true);
                });
        });
        if (user.joinable()) user.join();
        const std::int64_t took = clock.nowMs() - start;
        EXPECT_EQ(target.waitForText(L"ab\r\n"), L"ab\r\n");
        EXPECT_EQ(keysDown(), "");
        if (c.releaseAfterMs >= 0) {
            EXPECT_LT(took, Player::kModifierWaitMs);
        } else {
            EXPECT_GE(took, Player::kModifierWaitMs);
        }
    }
}

TEST_F(Win32TypingTest, F12SentBySendInputIsSeenDownAndUp) {
    Win32KeyState keys;
    EXPECT_FALSE(keys.isDown(NamedKey::F12));
    sendKey(VK_F12, false);
    EXPECT_TRUE(keys.isDown(NamedKey::F12));
    EXPECT_FALSE(keys.isDown(NamedKey::F11));
    sendKey(VK_F12, true);
    EXPECT_FALSE(keys.isDown(NamedKey::F12));
    // And typed by the program itself.
    type("{F12}");
    EXPECT_FALSE(keys.isDown(NamedKey::F12));
    EXPECT_TRUE(player.masksHotKey());
}

}  // namespace
}  // namespace murmex
