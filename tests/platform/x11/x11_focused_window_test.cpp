// Where typed keys would go: the focused client window, the focus on no
// window, another client holding the keyboard, and a followed window that is
// destroyed while the server hands its id to the next client.
#include "platform/x11/x11_focused_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "x_fixture.h"

namespace murmex {
namespace {

using testing::XClient;
using testing::XServerTest;

class X11FocusedWindowTest : public XServerTest {
protected:
    void SetUp() override {
        XServerTest::SetUp();
        focus_ = X11FocusedWindow::open(display().c_str(), nullptr);
        ASSERT_NE(focus_, nullptr);
    }
    std::unique_ptr<X11FocusedWindow> focus_;
};

TEST_F(X11FocusedWindowTest, NamesTheClientWindowWithTheFocusOrNoWindow) {
    XClient game(display());
    const std::uint64_t top = game.createWindow("game", "Game");
    const std::uint64_t proxy = game.createWindow("", "", top);  // as Java focuses a child of its own
    const std::uint64_t frame = game.createWindow("", "");       // a window manager's frame ...
    const std::uint64_t client = game.createWindow("term", "XTerm", frame);  // ... around its client
    const std::uint64_t bare = game.createWindow("", "");
    // A window manager's holder of the focus while no program has it (as
    // mutter's), and a popup on the screen that names no program.
    const std::uint64_t holder = game.createOverrideRedirectWindow(-100, -100);
    const std::uint64_t popup = game.createOverrideRedirectWindow(10, 10);
    const struct {
        const char* what;
        std::function<void()> focus;
        FocusLook::Kind kind;
        std::uint64_t window;
        const char* program;
    } cases[] = {
        {"None", [&] { game.setFocusNone(); }, FocusLook::Kind::NoWindow, 0, ""},
        {"PointerRoot", [&] { game.setFocusPointerRoot(); }, FocusLook::Kind::NoWindow, 0, ""},
        {"the root window", [&] { game.setFocus(game.rootWindow()); }, FocusLook::Kind::NoWindow, 0, ""},
        {"a top-level window", [&] { game.setFocus(top); }, FocusLook::Kind::Window, top, "game\nGame"},
        {"a child of it", [&] { game.setFocus(proxy); }, FocusLook::Kind::Window, top, "game\nGame"},
        {"a frame", [&] { game.setFocus(frame); }, FocusLook::Kind::Window, client, "term\nXTerm"},
        {"a client in a frame", [&] { game.setFocus(client); }, FocusLook::Kind::Window, client,
         "term\nXTerm"},
        {"a window that names no program", [&] { game.setFocus(bare); }, FocusLook::Kind::Window, bare, ""},
        {"an off-screen holder of the focus", [&] { game.setFocus(holder); }, FocusLook::Kind::NoWindow, 0,
         ""},
        {"a popup on the screen", [&] { game.setFocus(popup); }, FocusLook::Kind::Window, popup, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.focus();
        const FocusLook look = focus_->look();
        EXPECT_EQ(look.kind, c.kind);
        EXPECT_EQ(look.window, c.window);
        EXPECT_EQ(look.program, c.program);
        EXPECT_FALSE(look.keyboardTaken);
    }
}

// Asking must not itself take the keyboard: a grab would send the game
// FocusOut and FocusIn, and keys the user types meanwhile would be lost.
TEST_F(X11FocusedWindowTest, SeesAnotherClientHoldTheKeyboardWithoutTouchingTheFocus) {
    XClient game(display());
    const std::uint64_t window = game.createWindow("game", "Game");
    game.setFocus(window);
    game.watchFocus(window);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(focus_->look().keyboardTaken);
    EXPECT_EQ(game.focusEventsSeen(), 0) << "the game saw its focus move";

    XClient menu(display());
    menu.grabKeyboard();
    FocusLook look = focus_->look();
    EXPECT_TRUE(look.keyboardTaken);
    EXPECT_EQ(look.window, window) << "while the focus still names the game";
    menu.ungrabKeyboard();
    EXPECT_FALSE(focus_->look().keyboardTaken);
}

TEST_F(X11FocusedWindowTest, AFollowedWindowIsGoneOnceDestroyedWhateverTakesItsIdLater) {
    auto game = std::make_unique<XClient>(display());
    const std::uint64_t window = game->createWindow("game", "Game");
    game->setFocus(window);
    ASSERT_EQ(focus_->look().window, window);
    focus_->follow(window);
    EXPECT_FALSE(focus_->followedGone());
    EXPECT_FALSE(focus_->look().keyboardTaken);
    EXPECT_FALSE(focus_->followedGone()) << "other news of the window changes nothing";

    game.reset();  // the game ends; its window goes with its connection
    XClient terminal(display());
    const std::uint64_t next = terminal.createWindow("xterm", "XTerm");
    ASSERT_EQ(next, window) << "the server gave the new client other ids: no reuse to test";
    terminal.setFocus(next);
    const FocusLook look = focus_->look();
    EXPECT_EQ(look.window, window);
    EXPECT_EQ(look.program, "xterm\nXTerm");
    EXPECT_TRUE(focus_->followedGone()) << "the id names another window now";

    focus_->follow(next);
    EXPECT_FALSE(focus_->followedGone()) << "following anew";
    terminal.destroyWindow(next);
    focus_->follow(next);
    EXPECT_TRUE(focus_->followedGone()) << "a window destroyed before it is followed";
    focus_->follow(std::nullopt);
    EXPECT_FALSE(focus_->followedGone());
}

}  // namespace
}  // namespace murmex
