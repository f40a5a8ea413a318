// Key output against the private server, checked on a connection of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/x11/x11_key_output.h"
#include "platform/x11/x11_key_state.h"
#include "x_fixture.h"

namespace murmex::testing {
namespace {

class X11KeyOutputTest : public XServerTest {
protected:
    void SetUp() override {
        XServerTest::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        output_ = X11KeyOutput::open(display().c_str(), &error);
        ASSERT_TRUE(output_) << error;
        spares_ = output_->readLayout()->spareKeys();
        ASSERT_GE(spares_.size(), 2u);
    }

    // Sends a step and waits until the server has carried it out.
    bool send(Step::Kind kind, KeyCode key, std::uint32_t symbol = 0) {
        return output_->send({kind, key, symbol, 0}) && output_->sync();
    }

    bool isDown(KeyCode key) {
        std::vector<KeyCode> down = checker_->keysDown();
        return std::find(down.begin(), down.end(), key) != down.end();
    }

    std::unique_ptr<X11KeyOutput> output_;
    std::vector<KeyCode> spares_;
};

TEST_F(X11KeyOutputTest, OpeningANonexistentDisplayFailsWithAReason) {
    std::string error;
    EXPECT_EQ(X11KeyOutput::open(":9999", &error), nullptr);
    EXPECT_NE(error.find(":9999"), std::string::npos) << error;
}

TEST_F(X11KeyOutputTest, BindPutsTheKeysymOnBothLevelsAndUnbindTakesItAway) {
    KeyCode key = spares_[0];
    ASSERT_TRUE(send(Step::Kind::Bind, key, keysymNamed("EuroSign")));
    std::vector<std::uint32_t> bound = checker_->keysyms(key);
    ASSERT_GE(bound.size(), 2u);
    EXPECT_EQ(bound[0], keysymNamed("EuroSign"));
    EXPECT_EQ(bound[1], keysymNamed("EuroSign"));
    EXPECT_TRUE(checker_->hasNoKeysym(spares_[1])) << "only the one keycode changes";

    ASSERT_TRUE(send(Step::Kind::Bind, key, keysymNamed("eacute")));
    EXPECT_EQ(checker_->keysyms(key)[0], keysymNamed("eacute"));

    ASSERT_TRUE(send(Step::Kind::Unbind, key));
    EXPECT_TRUE(checker_->hasNoKeysym(key));
    auto spares = output_->readLayout()->spareKeys();
    EXPECT_NE(std::find(spares.begin(), spares.end(), key), spares.end()) << "spare again";
}

TEST_F(X11KeyOutputTest, BindPutsACharactersTwoCasesAtTheTwoLevels) {
    Step bind{Step::Kind::Bind, spares_[0], keysymNamed("eacute")};
    bind.shiftedSymbol = keysymNamed("Eacute");
    ASSERT_TRUE(output_->send(bind) && output_->sync());
    std::vector<std::uint32_t> bound = checker_->keysyms(spares_[0]);
    ASSERT_GE(bound.size(), 2u);
    EXPECT_EQ(bound[0], keysymNamed("eacute"));
    EXPECT_EQ(bound[1], keysymNamed("Eacute"));
    ASSERT_TRUE(send(Step::Kind::Unbind, spares_[0]));
    EXPECT_TRUE(checker_->hasNoKeysym(spares_[0]));
}

// Keys planned for one layout type other characters on another: the output
// tells of every change of the keymap or of the group that was not its own.
TEST_F(X11KeyOutputTest, TellsOfALayoutChangeByOthersAndNotOfItsOwn) {
    setLayout({"us,ru"});
    output_->readLayout();
    // What the server has told by now (the output reads its news without waiting).
    auto told = [&] { return output_->sync() && output_->layoutChanged(); };
    ASSERT_TRUE(send(Step::Kind::Bind, spares_[0], keysymNamed("EuroSign")));
    ASSERT_TRUE(send(Step::Kind::Bind, spares_[1], keysymNamed("eacute")));
    ASSERT_TRUE(send(Step::Kind::Unbind, spares_[0]));
    EXPECT_FALSE(told()) << "its own spare keys";

    checker_->lockGroup(1);
    EXPECT_TRUE(told()) << "another group";
    output_->readLayout();
    EXPECT_FALSE(told()) << "told once, until the layout is read again";
    checker_->lockGroup(0);
    EXPECT_TRUE(told()) << "the group the layout was read for no more";
    output_->readLayout();

    // Another keymap: the spare key bound since was wiped by it, and must
    // not be given back over what the new keymap holds there.
    setLayout({"de"});
    EXPECT_TRUE(told()) << "another keymap";
    checker_->setKeysyms(spares_[1], {keysymNamed("F20")});
    ASSERT_TRUE(send(Step::Kind::Unbind, spares_[1]));
    std::vector<std::uint32_t> now = checker_->keysyms(spares_[1]);
    ASSERT_FALSE(now.empty());
    EXPECT_EQ(now[0], keysymNamed("F20")) << "left as the other client set it";
}

// The server says "new keyboard" also when the keymap is only copied anew:
// to the core keyboard from the one that types, each time XTest's takes its
// turn after another (here: its first key on a fresh server; on a desktop:
// the first after the user's own). Only what the keys hold tells a new layout.
TEST_F(X11KeyOutputTest, TheSameKeymapCopiedOrLoadedAnewIsNoLayoutChange) {
    output_->readLayout();
    auto told = [&] { return output_->sync() && output_->layoutChanged(); };
    const KeyCode f11 = checker_->keycodeOf("F11");
    ASSERT_TRUE(send(Step::Kind::Bind, spares_[0], keysymNamed("EuroSign")));
    ASSERT_TRUE(send(Step::Kind::Down, f11));
    ASSERT_TRUE(send(Step::Kind::Up, f11));
    EXPECT_FALSE(told()) << "XTest's keyboard taking its turn";
    EXPECT_EQ(checker_->keysyms(spares_[0]).at(0), keysymNamed("EuroSign"));
    ASSERT_TRUE(send(Step::Kind::Unbind, spares_[0]));

    output_->readLayout();
    setLayout({"us"});
    EXPECT_FALSE(told()) << "the same layout loaded again";

    output_->readLayout();
    ASSERT_TRUE(send(Step::Kind::Bind, spares_[0], keysymNamed("EuroSign")));
    setLayout({"us"});
    EXPECT_TRUE(told()) << "the same layout, but the spare key bound for the message is gone";
}

TEST_F(X11KeyOutputTest, DownAndUpAreSeenByOtherClients) {
    KeyCode f12 = checker_->keycodeOf("F12");
    ASSERT_TRUE(send(Step::Kind::Down, f12));
    EXPECT_TRUE(isDown(f12));
    ASSERT_TRUE(send(Step::Kind::Up, f12));
    EXPECT_FALSE(isDown(f12));
}

TEST_F(X11KeyOutputTest, TheServerHoldsAKeyEventBackForThePauseBeforeIt) {
    KeyCode f11 = checker_->keycodeOf("F11");
    const Step down{Step::Kind::Down, f11, 0, 0};
    const Step up{Step::Kind::Up, f11, 0, 0};
    EXPECT_TRUE(output_->keepsPauseBetween(down, up));
    EXPECT_FALSE(output_->keepsPauseBetween({Step::Kind::Bind, spares_[0], 0, 0}, down))
        << "a binding is carried out at once, so the pause after it is the program's";
    EXPECT_FALSE(output_->keepsPauseBetween(up, {Step::Kind::Wait, 0, 0, 0}));

    ASSERT_TRUE(send(Step::Kind::Down, f11));
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(output_->sendAfter(up, 300));
    EXPECT_TRUE(isDown(f11)) << "the release waits on the server";
    ASSERT_TRUE(output_->sync());
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(290));
    EXPECT_FALSE(isDown(f11));
}

// The server plays kept pauses at its own pace; the output knows from marks
// that come back how far it has got, without a round trip.
TEST_F(X11KeyOutputTest, IsBehindWhileTheServerStillPlaysWhatWasFlushedBeforeTheLastFlush) {
    KeyCode f11 = checker_->keycodeOf("F11");
    const Step down{Step::Kind::Down, f11, 0, 0};
    const Step up{Step::Kind::Up, f11, 0, 0};
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(output_->send(down));
    ASSERT_TRUE(output_->sendAfter(up, 300));
    output_->flush();
    EXPECT_FALSE(output_->behind()) << "one flush on its way is not behind";
    ASSERT_TRUE(output_->sendAfter(down, 300));
    ASSERT_TRUE(output_->sendAfter(up, 300));
    output_->flush();
    EXPECT_TRUE(output_->behind()) << "the server still holds the first release";
    while (output_->behind() && std::chrono::steady_clock::now() - sent < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(output_->behind());
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(290))
        << "not before the first flush had been played";
    ASSERT_TRUE(output_->sync());
    EXPECT_FALSE(isDown(f11));
    EXPECT_FALSE(output_->behind());
}

TEST_F(X11KeyOutputTest, StepsItCannotSendAreRefused) {
    EXPECT_TRUE(send(Step::Kind::Wait, 0));
    EXPECT_FALSE(send(Step::Kind::UnicodeDown, 0, 0x20AC));
    EXPECT_FALSE(send(Step::Kind::UnicodeUp, 0, 0x20AC));
    // Keycodes out of the display's range would be protocol errors.
    for (KeyCode key : {0u, 7u, 256u, 100000u}) {
        EXPECT_FALSE(send(Step::Kind::Down, key)) << key;
        EXPECT_FALSE(send(Step::Kind::Bind, key, 'a')) << key;
    }
    // The connection still works.
    KeyCode a = checker_->keycodeOf("a");
    ASSERT_TRUE(send(Step::Kind::Down, a));
    EXPECT_TRUE(isDown(a));
    ASSERT_TRUE(send(Step::Kind::Up, a));
}

TEST_F(X11KeyOutputTest, ClosingLetsGoOfKeysAndGivesBackSpareKeys) {
    KeyCode shift = checker_->keycodeOf("Shift_L");
    ASSERT_TRUE(send(Step::Kind::Bind, spares_[0], keysymNamed("eacute")));
    ASSERT_TRUE(send(Step::Kind::Bind, spares_[1], keysymNamed("EuroSign")));
    ASSERT_TRUE(send(Step::Kind::Unbind, spares_[1]));
    ASSERT_TRUE(send(Step::Kind::Bind, spares_[1], keysymNamed("ssharp")));
    ASSERT_TRUE(send(Step::Kind::Down, shift));
    ASSERT_TRUE(send(Step::Kind::Down, spares_[0]));
    output_.reset();
    EXPECT_TRUE(checker_->keysDown().empty());
    EXPECT_TRUE(checker_->hasNoKeysym(spares_[0]));
    EXPECT_TRUE(checker_->hasNoKeysym(spares_[1]));
}

TEST_F(X11KeyOutputTest, LiveStateShowsCapsLock) {
    KeyCode caps = output_->readLayout()->mapKey(NamedKey::CapsLock).key;
    ASSERT_NE(caps, 0u);
    EXPECT_FALSE(output_->liveState().capsLock);
    for (bool expected : {true, false}) {
        ASSERT_TRUE(send(Step::Kind::Down, caps));
        ASSERT_TRUE(send(Step::Kind::Up, caps));
        EXPECT_EQ(output_->liveState().capsLock, expected);
    }
}

TEST_F(X11KeyOutputTest, LiveStateShowsTheModifiersTheUserHolds) {
    KeyCode shiftL = checker_->keycodeOf("Shift_L");
    ASSERT_EQ(runProgram({"xdotool", "keydown", "Shift_L"}, display()), 0);
    EXPECT_EQ(output_->liveState().heldModifiers, std::vector<KeyCode>{shiftL});
    ASSERT_EQ(runProgram({"xdotool", "keyup", "Shift_L"}, display()), 0);
    EXPECT_TRUE(output_->liveState().heldModifiers.empty());

    for (const char* name : {"Shift_R", "Control_L", "Control_R", "Alt_L", "Alt_R"}) {
        SCOPED_TRACE(name);
        KeyCode key = checker_->keycodeOf(name);
        ASSERT_NE(key, 0u);
        checker_->press(key);
        EXPECT_EQ(output_->liveState().heldModifiers, std::vector<KeyCode>{key});
        checker_->release(key);
        EXPECT_TRUE(output_->liveState().heldModifiers.empty());
    }
    // Other keys held are no modifiers.
    for (const char* name : {"a", "Caps_Lock", "ISO_Level3_Shift", "Super_L"}) {
        SCOPED_TRACE(name);
        KeyCode key = checker_->keycodeOf(name);
        ASSERT_NE(key, 0u);
        checker_->press(key);
        EXPECT_TRUE(output_->liveState().heldModifiers.empty());
        checker_->release(key);
    }
}

TEST(X11BrokenConnection, ABrokenConnectionRefusesEverythingWithoutEndingTheProgram) {
    std::string error;
    std::unique_ptr<XServer> server = XServer::start(&error);
    ASSERT_TRUE(server) << error;
    std::unique_ptr<X11KeyOutput> output = X11KeyOutput::open(server->display().c_str(), &error);
    ASSERT_TRUE(output) << error;
    std::unique_ptr<X11KeyState> state = X11KeyState::open(server->display().c_str(), &error);
    ASSERT_TRUE(state) << error;
    KeyCode key = output->readLayout()->mapChar(U'a').key;
    ASSERT_TRUE(output->send({Step::Kind::Down, key, 0, 0}));
    ASSERT_TRUE(output->send({Step::Kind::Bind, output->readLayout()->spareKeys().at(0), 0xE9, 0}));
    ASSERT_TRUE(output->sync());

    server->kill();
    EXPECT_FALSE(output->sync());
    EXPECT_FALSE(output->send({Step::Kind::Up, key, 0, 0}));
    EXPECT_FALSE(output->send({Step::Kind::Wait, 0, 0, 0}));
    EXPECT_TRUE(output->liveState().heldModifiers.empty());
    EXPECT_TRUE(output->readLayout()->spareKeys().empty());
    EXPECT_FALSE(state->isDown(NamedKey::F12));
    // Closing them, with a key down and a key bound, is safe too.
    output.reset();
    state.reset();
}

}  // namespace
}  // namespace murmex::testing
