#include "core/player.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/keystrings.h"
#include "fakes.h"
#include "recording/recording_key_output.h"

namespace murmex {
namespace {

using testing::FakeClock;
using testing::FakeTimer;

// A player over a recording output, on a timer and a clock of the test's.
struct PlayerRig {
    // Lets the pacing timer run until the player has nothing more to do.
    void runOut(int maxEvents = 100000) {
        for (int i = 0; i < maxEvents && timer.isEnabled(); ++i) {
            clock.now += timer.period();
            timer.fire();
        }
        ASSERT_FALSE(timer.isEnabled()) << "the player never finished";
    }
    // Lets the pacing timer run for a while of the clock's time.
    void runFor(std::int64_t ms) {
        const std::int64_t end = clock.now + ms;
        while (timer.isEnabled() && clock.now < end) {
            clock.now += timer.period();
            timer.fire();
        }
    }
    std::string typed() const { return simulateTyping(output.steps(), output.layout()); }

    RecordingKeyOutput output;
    FakeTimer timer;
    FakeClock clock;
    Player player{output, timer, clock};
};

class PlayerTest : public ::testing::Test, public PlayerRig {};

// What the player does, on an output that waits for every pause on the
// timer and on one that is handed the pauses between key events to keep
// (as the X11 output is).
class PlayerBehaviourTest : public PlayerTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (GetParam()) output.keepPauses();
    }
};

INSTANTIATE_TEST_SUITE_P(Outputs, PlayerBehaviourTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "KeptPauses" : "TimerPaced";
                         });

TEST_F(PlayerTest, TypesThePlannedStepsInOrderWithTheirPauses) {
    player.typeMessage("He{LEFT}é!");
    EXPECT_TRUE(player.busy());
    runOut();
    FakeLayout layout = FakeLayout::us();
    std::vector<Step> expected = planKeys(messageKeyEvents("He{LEFT}é!").events, layout, {});
    std::erase_if(expected, [](const Step& s) { return s.kind == Step::Kind::Wait; });
    EXPECT_EQ(output.steps(), expected);
    EXPECT_EQ(typed(), "He<LEFT>é!\n");
    EXPECT_FALSE(player.busy());
    // Every pause was waited for through the timer, none skipped.
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        if (expected[i].pauseMs == 0) continue;
        EXPECT_NE(std::find(timer.periods.begin(), timer.periods.end(), expected[i].pauseMs),
                  timer.periods.end());
    }
}

TEST_P(PlayerBehaviourTest, NeverInterleavesAndDropsAMessageThatWaitedTooLong) {
    player.typeMessage("first");
    player.typeMessage("second");  // waits
    player.typeMessage("third");   // replaces the waiting one
    runOut();
    EXPECT_EQ(typed(), "first\nthird\n");
    EXPECT_EQ(player.droppedMessages(), 1);
    EXPECT_EQ(output.layoutReads(), 2) << "the layout is read at the start of every message";
}

TEST_P(PlayerBehaviourTest, StoppingLetsTheCurrentMessageFinishAndDropsTheRest) {
    player.typeMessage("keep me");
    player.typeMessage("drop me");
    player.stop();
    runOut();
    EXPECT_EQ(typed(), "keep me\n");
}

TEST_P(PlayerBehaviourTest, AStopCutsAMessageWithMoreThanHalfASecondToGoAtItsNextKeyRelease) {
    // Few key events, but through spare keys and Shift, and over half a
    // second still to go when the stop comes.
    std::string message;
    for (int i = 0; i < 60; ++i) message += "abжéF ";
    player.typeMessage(message);
    bool typedDone = true;
    player.setDoneHandler([&](bool typed) { typedDone = typed; });
    runFor(40);
    ASSERT_TRUE(player.typing());
    player.stop();
    runOut();
    EXPECT_FALSE(player.typing());
    EXPECT_FALSE(typedDone);
    const std::string cut = typed();
    EXPECT_LT(cut.size(), message.size() / 2);
    EXPECT_EQ(message.compare(0, cut.size(), cut), 0) << "a start of the message, and no Enter: " << cut;
    EXPECT_TRUE(output.keysDown().empty());
    EXPECT_TRUE(output.keysBound().empty());

    // A message with less than that to go still finishes.
    output.clear();
    player.typeMessage("short one, ж");
    clock.now += timer.period();
    timer.fire();
    player.stop();
    runOut();
    EXPECT_EQ(typed(), "short one, ж\n");
}

// Someone switches the layout part way through a message: keys planned for
// the old one would type other characters, so the rest is left out, every
// key let go and every spare key given back, and the message counts as not
// typed. The next message is planned for the new layout.
TEST_P(PlayerBehaviourTest, ALayoutChangePartWayEndsTheMessageAsNotTyped) {
    std::string message;
    for (int i = 0; i < 40; ++i) message += "+(ab)жé ";
    std::vector<bool> done;
    player.setDoneHandler([&](bool typed) { done.push_back(typed); });
    player.typeMessage(message);
    runFor(20);
    ASSERT_TRUE(player.typing());
    const std::string before = typed();
    output.changeLayout(FakeLayout::german());
    runOut();
    EXPECT_EQ(done, std::vector<bool>{false});
    EXPECT_EQ(player.layoutChangedMessages(), 1);
    EXPECT_TRUE(output.keysDown().empty());
    EXPECT_TRUE(output.keysBound().empty());
    // Nothing after the change but letting go and giving back.
    EXPECT_EQ(typed(), before);

    output.clear();
    player.typeMessage("zy");
    runOut();
    EXPECT_EQ(simulateTyping(output.steps(), FakeLayout::german()), "zy\n");
    EXPECT_EQ(done, (std::vector<bool>{false, true}));

    // A message queued behind the one cut short begins once that has wound
    // down, on the new layout; typing() turns false once, after it.
    clock.now += 1'000;  // the output has played "zy"
    player.typeMessage(message);
    player.typeMessage("zy");
    runFor(20);
    output.changeLayout(FakeLayout::us());
    const std::size_t cutAt = output.steps().size();
    runOut();
    EXPECT_EQ(done, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(player.layoutChangedMessages(), 2);
    const std::string after =
        simulateTyping({output.steps().begin() + static_cast<std::ptrdiff_t>(cutAt), output.steps().end()},
                       FakeLayout::us());
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after.substr(after.size() - 3), "zy\n");
}

TEST_P(PlayerBehaviourTest, AbortReleasesEverythingAtOnce) {
    // A group longer than the steps an output is handed ahead.
    player.typeMessage("é+(" + std::string(60, 'a') + ")éé");
    runFor(5);
    ASSERT_FALSE(output.keysDown().empty()) << "Shift is held inside the group";
    ASSERT_FALSE(output.keysBound().empty());
    player.abort();
    EXPECT_TRUE(output.keysDown().empty());
    EXPECT_TRUE(output.keysBound().empty());
    EXPECT_FALSE(timer.isEnabled());
    EXPECT_FALSE(player.busy());
}

// Whatever phase a message is in when a stop or an abort comes, it ends once,
// with nothing left held or bound and nothing more typed than it says.
TEST_P(PlayerBehaviourTest, AStopOrAnAbortEndsAMessageInAnyPhaseOnce) {
    std::string longMessage;
    for (int i = 0; i < 40; ++i) longMessage += "+(ab)жé ";
    // The user holds Ctrl when the message comes, and a second one may be
    // queued behind it.
    auto heldCtrl = [](bool queue) {
        return [queue](PlayerRig& t) {
            t.output.live().heldModifiers = {FakeLayout::kCtrl};
            t.player.typeMessage("hi");
            if (queue) t.player.typeMessage("queued");
            t.runFor(50);
        };
    };
    // The layout changes while spare keys are bound: the release of what is
    // held goes out at the next wake-up, the give-back after the target has
    // had time to read it.
    auto layoutChange = [&](bool queue) {
        return [queue, &longMessage](PlayerRig& t) {
            t.player.typeMessage(longMessage);
            if (queue) t.player.typeMessage("queued");
            while (t.output.keysBound().empty() && t.timer.isEnabled()) t.runFor(1);
            t.output.changeLayout(FakeLayout::us());
            t.runFor(1);
            ASSERT_FALSE(t.output.keysBound().empty()) << "given back only once the target has read them";
        };
    };
    const struct {
        const char* what;
        std::function<void(PlayerRig&)> into;  // brings the message into the phase
        bool abort;                            // else stop
        std::vector<bool> done;
        std::string typed;  // what the end of it is; "*" for a cut piece of longMessage
    } cases[] = {
        {"waiting for the user, stopped: typed whole once the user lets go",
         heldCtrl(true),
         false,
         {true},
         "hi\n"},
        {"waiting for the user, aborted", heldCtrl(false), true, {false}, ""},
        {"being cut at its next release, aborted",
         [&](PlayerRig& t) {
             t.player.typeMessage(longMessage);
             t.runFor(40);
             t.player.stop();
         },
         true,
         {false},
         "*"},
        {"winding down, aborted before its spare keys are given back",
         layoutChange(false),
         true,
         {false},
         "*"},
        {"winding down, stopped: the queued message is dropped", layoutChange(true), false, {false}, "*"},
    };
    for (const auto& c : cases) {
        PlayerRig t;
        if (GetParam()) t.output.keepPauses();
        std::vector<bool> done;
        t.player.setDoneHandler([&](bool typed) { done.push_back(typed); });
        c.into(t);
        ASSERT_TRUE(t.player.typing()) << c.what;
        ASSERT_TRUE(done.empty()) << c.what;
        t.output.live().heldModifiers.clear();
        if (c.abort) {
            t.player.abort();
            EXPECT_TRUE(t.output.keysDown().empty()) << c.what << ": let go at once";
            EXPECT_TRUE(t.output.keysBound().empty()) << c.what << ": given back at once";
        } else {
            t.player.stop();
        }
        t.runOut();
        t.clock.now += 10'000;
        t.timer.fire();
        EXPECT_EQ(done, c.done) << c.what;
        EXPECT_FALSE(t.player.typing()) << c.what;
        EXPECT_FALSE(t.player.busy()) << c.what;
        EXPECT_TRUE(t.output.keysDown().empty()) << c.what;
        EXPECT_TRUE(t.output.keysBound().empty()) << c.what;
        const std::string typed = t.typed();
        if (c.typed == "*") {
            EXPECT_LT(typed.size(), longMessage.size()) << c.what;
            EXPECT_EQ(typed.find('\n'), std::string::npos) << c.what << ": no Enter";
        } else {
            EXPECT_EQ(typed, c.typed) << c.what;
        }
    }
}

TEST_P(PlayerBehaviourTest, DestroyingThePlayerReleasesWhatItHolds) {
    RecordingKeyOutput out;
    FakeTimer t;
    {
        Player p(out, t, clock);
        p.typeMessage("é+(xyz)");
        for (int i = 0; i < 6; ++i) t.fire();
        ASSERT_FALSE(out.keysBound().empty());
    }
    EXPECT_TRUE(out.keysDown().empty());
    EXPECT_TRUE(out.keysBound().empty());
}

TEST_P(PlayerBehaviourTest, GivesUpAMessageWhoseInputIsRefusedAndGoesOn) {
    output.refuse(3);  // inside the first message, Shift held
    player.typeMessage("+(abc)d");
    player.typeMessage("next");
    runOut();
    EXPECT_EQ(player.blockedMessages(), 1);
    EXPECT_TRUE(output.keysDown().empty()) << "what was held is released";
    std::string text = typed();
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(text.substr(text.size() - 5), "next\n");
    EXPECT_EQ(text.find('d'), std::string::npos) << "the refused message stops there";
}

// Talking says so in its caption: the player tells a refusal from a message
// that the gate held back or a stop cut.
TEST_P(PlayerBehaviourTest, TellsWhetherTheLastMessageWasRefusedByTheSystem) {
    std::vector<std::pair<bool, bool>> done;  // typed, refused
    player.setDoneHandler([&](bool typed) { done.emplace_back(typed, player.refusedBySystem()); });
    output.refuse(1);
    player.typeMessage("ab");
    runOut();
    player.typeMessage("cd");
    runOut();
    bool open = false;
    player.setGate([&] { return open; });
    player.typeMessage("ef");
    runOut();
    EXPECT_EQ(done, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}, {false, false}}));
}

TEST_P(PlayerBehaviourTest, WaitsForTheUserToLetGoOfAModifier) {
    output.live().heldModifiers = {FakeLayout::kCtrl};
    player.typeMessage("hi");
    EXPECT_TRUE(output.steps().empty()) << "nothing is typed while Ctrl is held";
    clock.now += 100;
    timer.fire();
    EXPECT_TRUE(output.steps().empty());
    output.live().heldModifiers.clear();  // the user lets go
    runOut();
    EXPECT_EQ(typed(), "hi\n");
    for (const Step& s : output.steps()) EXPECT_NE(s.key, FakeLayout::kCtrl);
}

TEST_P(PlayerBehaviourTest, ReleasesAModifierHeldTooLongAndNeverPressesItAgain) {
    output.live().heldModifiers = {FakeLayout::kShift};
    player.typeMessage("ab");
    runOut();
    const std::vector<Step>& steps = output.steps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().kind, Step::Kind::Up);
    EXPECT_EQ(steps.front().key, FakeLayout::kShift);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_FALSE(steps[i].kind == Step::Kind::Down && steps[i].key == FakeLayout::kShift);
    // The user's Shift was released first, so the text is typed as it is.
    EXPECT_EQ(simulateTyping({steps.begin() + 1, steps.end()}, output.layout()), "ab\n");
}

TEST_F(PlayerTest, MasksTheHotKeyAroundItsOwnF12) {
    EXPECT_FALSE(player.masksHotKey());
    player.typeMessage("{F12}");
    bool maskedWhileDown = false;
    while (timer.isEnabled()) {
        if (!output.keysDown().empty()) maskedWhileDown = player.masksHotKey();
        timer.fire();
    }
    EXPECT_TRUE(maskedWhileDown);
    EXPECT_TRUE(player.masksHotKey()) << "still masked just after the release";
    clock.now += Player::kHotKeyMaskMs + 1;
    EXPECT_FALSE(player.masksHotKey());
}

TEST_P(PlayerBehaviourTest, ReadsTheLiveLayoutForEachMessage) {
    player.typeMessage("zy");
    runOut();
    output.layout() = FakeLayout::german();
    player.typeMessage("zy");
    runOut();
    std::vector<KeyCode> downs;
    for (const Step& s : output.steps())
        if (s.kind == Step::Kind::Down) downs.push_back(s.key);
    FakeLayout us = FakeLayout::us();
    FakeLayout de = FakeLayout::german();
    EXPECT_EQ(downs[0], us.mapChar(U'z').key);
    EXPECT_EQ(downs[3], de.mapChar(U'z').key);
    EXPECT_NE(downs[0], downs[3]);
}

// An output that leaves the pauses between key events to the system (X11 does)
// gets them with the steps, and the player does not wake up for them.
class KeptPausesTest : public PlayerTest {
protected:
    void SetUp() override { output.keepPauses(); }
    static std::vector<Step> planned(const std::string& message) {
        FakeLayout layout = FakeLayout::us();
        std::vector<Step> steps = planKeys(messageKeyEvents(message).events, layout, {});
        std::erase_if(steps, [](const Step& s) { return s.kind == Step::Kind::Wait; });
        return steps;
    }
    // How long the output takes to play the steps of a message.
    static int playTime(const std::vector<Step>& steps) {
        int ms = 0;
        for (std::size_t i = 0; i + 1 < steps.size(); ++i) ms += steps[i].pauseMs;
        return ms;
    }
};

TEST_F(KeptPausesTest, AMessageOfKeyEventsGoesOutAtOnceWithEachPauseBeforeItsStep) {
    player.typeMessage("Hi+(ab)");
    EXPECT_FALSE(timer.isEnabled()) << "no wake-up inside the message";
    EXPECT_EQ(output.unflushed(), 0) << "everything went out";
    const std::vector<Step> expected = planned("Hi+(ab)");
    ASSERT_EQ(output.steps(), expected);
    EXPECT_EQ(typed(), "HiAB\n");
    ASSERT_EQ(output.pausesBefore().size(), expected.size());
    EXPECT_EQ(output.pausesBefore()[0], 0);
    for (std::size_t i = 1; i < expected.size(); ++i)
        EXPECT_EQ(output.pausesBefore()[i], expected[i - 1].pauseMs) << "step " << i;
    // Busy until the output has played it all.
    const int total = playTime(expected);
    ASSERT_GT(total, 0);
    clock.now += total - 1;
    EXPECT_TRUE(player.busy());
    clock.now += 1;
    EXPECT_FALSE(player.busy());
}

TEST_F(KeptPausesTest, ALongMessageIsHandedToTheOutputOnlyAFewStepsAhead) {
    // The system holds back every request sent after a kept pause until it has
    // played it: a whole long message at once would stall the program.
    const std::string message(600, 'a');
    std::size_t from = 0;
    int wakeUps = 0;
    // The pauses the output was given to keep in one wake-up of the player.
    auto keptSince = [&] {
        int kept = 0;
        for (std::size_t i = from; i < output.pausesBefore().size(); ++i) kept += output.pausesBefore()[i];
        from = output.pausesBefore().size();
        return kept;
    };
    player.typeMessage(message);
    EXPECT_LE(keptSince(), Player::kOutputAheadMs + 1);
    while (timer.isEnabled()) {
        clock.now += timer.period();
        timer.fire();
        ++wakeUps;
        EXPECT_LE(keptSince(), Player::kOutputAheadMs + 1) << "wake-up " << wakeUps;
    }
    EXPECT_EQ(typed(), message + "\n");
    EXPECT_GE(wakeUps, playTime(planned(message)) / (Player::kOutputAheadMs + 1));
}

// A busy system plays kept pauses late: the player hands it nothing more
// until it has caught up, so that a stop, a grab or a change of the focus
// finds little still queued there.
TEST_F(KeptPausesTest, AnOutputThatHasFallenBehindIsGivenNothingMoreUntilItCatchesUp) {
    const std::string message(200, 'a');
    player.typeMessage(message);
    const std::size_t handed = output.steps().size();
    ASSERT_LT(handed, planned(message).size());
    output.fallBehind(true);
    runFor(500);
    EXPECT_EQ(output.steps().size(), handed) << "nothing more while it is behind";
    EXPECT_TRUE(player.typing()) << "and asked again";
    output.fallBehind(false);
    runOut();
    EXPECT_EQ(typed(), message + "\n");
}

TEST_F(KeptPausesTest, AMessageTypedWhileTheOutputPlaysStartsOnceItHasPlayed) {
    player.typeMessage("ab");
    player.typeMessage("cd");
    const std::size_t first = output.steps().size();
    ASSERT_TRUE(timer.isEnabled());
    EXPECT_EQ(timer.period(), playTime(planned("ab")));
    clock.now += timer.period();
    timer.fire();
    EXPECT_GT(output.steps().size(), first);
    EXPECT_EQ(typed(), "ab\ncd\n");
    EXPECT_EQ(player.droppedMessages(), 0);
}

TEST_F(KeptPausesTest, AMessageTypedBeforeTheQueuedOneBeganTakesItsPlace) {
    player.typeMessage("ab");
    player.typeMessage("cd");  // queued until the output has played "ab"
    // The output has played it, but the wake-up for "cd" comes late.
    clock.now += playTime(planned("ab")) + 5;
    player.typeMessage("ef");
    runOut();
    EXPECT_EQ(typed(), "ab\nef\n");
    EXPECT_EQ(player.droppedMessages(), 1);
}

// A clock that has moved on by the next time it is read, as a real one can
// between two reads of the same call.
class MovingClock final : public Clock {
public:
    std::int64_t nowMs() const override { return moving ? now++ : now; }
    mutable std::int64_t now = 1'000'000;
    bool moving = false;
};

TEST_F(KeptPausesTest, AMessageTypedAsTheOutputFinishesPlayingIsNeverLeftWithoutAWakeUp) {
    MovingClock moving;
    Player own{output, timer, moving};
    own.typeMessage("ab");
    // One millisecond before the output has played the first message: still
    // busy when asked, done by the time the wake-up is set. A timer of period
    // 0 never fires, and the message would wait for good.
    moving.now += playTime(planned("ab")) - 1;
    moving.moving = true;
    own.typeMessage("cd");
    moving.moving = false;
    ASSERT_TRUE(timer.isEnabled());
    EXPECT_GT(timer.period(), 0);
    moving.now += timer.period();
    timer.fire();
    EXPECT_EQ(typed(), "ab\ncd\n");
}

TEST_F(KeptPausesTest, PausesAroundASpareKeyStillWaitOnTheTimer) {
    // é is not on the US layout: it is bound to a spare key, and the server
    // cannot hold a binding back as it holds a key event.
    player.typeMessage("aé");
    ASSERT_TRUE(timer.isEnabled());
    while (timer.isEnabled()) {
        EXPECT_EQ(output.unflushed(), 0) << "nothing is left in a buffer while the player waits";
        clock.now += timer.period();
        timer.fire();
    }
    const std::vector<Step>& steps = output.steps();
    EXPECT_EQ(typed(), "aé\n");
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const bool afterKeyEvent =
            i > 0 && (steps[i - 1].kind == Step::Kind::Down || steps[i - 1].kind == Step::Kind::Up);
        const bool keyEvent = steps[i].kind == Step::Kind::Down || steps[i].kind == Step::Kind::Up;
        if (!afterKeyEvent || !keyEvent) {
            EXPECT_EQ(output.pausesBefore()[i], 0) << "step " << i;
        }
    }
}

TEST_F(KeptPausesTest, MasksTheHotKeyUntilTheOutputHasPlayedItsRelease) {
    player.typeMessage("{F12}");
    const std::vector<Step> steps = planned("{F12}");
    int upAt = 0;  // when the output plays F12's release, after the start
    for (std::size_t i = 0; i < steps.size() && !(steps[i].hotKey && steps[i].kind == Step::Kind::Up); ++i)
        upAt += steps[i].pauseMs;
    ASSERT_GT(upAt, 0);
    EXPECT_TRUE(player.masksHotKey());
    clock.now += upAt + Player::kHotKeyMaskMs - 1;
    EXPECT_TRUE(player.masksHotKey());
    clock.now += 2;
    EXPECT_FALSE(player.masksHotKey());
}

}  // namespace
}  // namespace murmex
