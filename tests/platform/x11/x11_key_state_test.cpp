#include <gtest/gtest.h>

#include "platform/x11/x11_key_state.h"
#include "x_fixture.h"

namespace murmex::testing {
namespace {

class X11KeyStateTest : public XServerTest {
protected:
    void SetUp() override {
        XServerTest::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        state_ = X11KeyState::open(display().c_str(), &error);
        ASSERT_TRUE(state_) << error;
    }

    std::unique_ptr<X11KeyState> state_;
};

TEST_F(X11KeyStateTest, F12IsDownWhileAnotherProgramHoldsIt) {
    EXPECT_FALSE(state_->isDown(NamedKey::F12));
    ASSERT_EQ(runProgram({"xdotool", "keydown", "F12"}, display()), 0);
    EXPECT_TRUE(state_->isDown(NamedKey::F12));
    EXPECT_FALSE(state_->isDown(NamedKey::F11));
    EXPECT_FALSE(state_->isDown(NamedKey::Enter));
    ASSERT_EQ(runProgram({"xdotool", "keyup", "F12"}, display()), 0);
    EXPECT_FALSE(state_->isDown(NamedKey::F12));
}

TEST_F(X11KeyStateTest, SeesF12WhileAnotherProgramGrabsTheKeyboard) {
    EXPECT_TRUE(state_->followsRawEvents()) << "Xvfb has XInput 2.2";
    checker_->grabKeyboard();
    ASSERT_EQ(runProgram({"xdotool", "keydown", "F12"}, display()), 0);
    EXPECT_TRUE(state_->isDown(NamedKey::F12));
    ASSERT_EQ(runProgram({"xdotool", "keyup", "F12"}, display()), 0);
    EXPECT_FALSE(state_->isDown(NamedKey::F12));
    checker_->ungrabKeyboard();
}

TEST_F(X11KeyStateTest, AKeyHeldBeforeOpeningIsDownUntilReleased) {
    KeyCode f12 = checker_->keycodeOf("F12");
    checker_->press(f12);
    std::string error;
    std::unique_ptr<X11KeyState> late = X11KeyState::open(display().c_str(), &error);
    ASSERT_TRUE(late) << error;
    EXPECT_TRUE(late->isDown(NamedKey::F12));
    EXPECT_TRUE(late->isDown(NamedKey::F12)) << "still down on the next poll";
    checker_->release(f12);
    EXPECT_FALSE(late->isDown(NamedKey::F12));
}

TEST_F(X11KeyStateTest, FollowsF12WhenTheKeymapChanges) {
    KeyCode oldKey = checker_->keycodeOf("F12");
    KeyCode newKey = checker_->keycodeOf("F11");
    ASSERT_NE(oldKey, 0u);
    EXPECT_FALSE(state_->isDown(NamedKey::F12));  // the keycodes are known now

    // F12 moves to the key of F11, and the old key types nothing.
    checker_->setKeysyms(newKey, {keysymNamed("F12")});
    checker_->setKeysyms(oldKey, {0});
    checker_->press(newKey);
    EXPECT_TRUE(state_->isDown(NamedKey::F12));
    EXPECT_FALSE(state_->isDown(NamedKey::F11));
    checker_->release(newKey);
    checker_->press(oldKey);
    EXPECT_FALSE(state_->isDown(NamedKey::F12));
    checker_->release(oldKey);
}

TEST_F(X11KeyStateTest, FollowsANewKeymap) {
    KeyCode capsKey = checker_->keycodeOf("Caps_Lock");
    checker_->press(capsKey);
    EXPECT_TRUE(state_->isDown(NamedKey::CapsLock));
    EXPECT_FALSE(state_->isDown(NamedKey::Escape));
    checker_->release(capsKey);

    // The Caps Lock key becomes a second Escape key.
    setLayout({"-layout", "us", "-option", "caps:escape"});
    checker_->press(capsKey);
    EXPECT_TRUE(state_->isDown(NamedKey::Escape));
    EXPECT_FALSE(state_->isDown(NamedKey::CapsLock));
    checker_->release(capsKey);
    EXPECT_FALSE(state_->isDown(NamedKey::Escape));
}

}  // namespace
}  // namespace murmex::testing
