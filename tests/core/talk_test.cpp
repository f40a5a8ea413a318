#include "core/talk.h"

#include <gtest/gtest.h>

#include "core/player.h"
#include "fakes.h"
#include "platform/recording/recording_key_output.h"

namespace murmex {
namespace {

using namespace murmex::testing;

const NumberFormat kEnUs{".", "+", "-", "e"};
const NumberFormat kDeDe{",", "+", "-", "e"};

class TalkTest : public ::testing::Test {
protected:
    explicit TalkTest(NumberFormat format = kEnUs)
        : talk(TalkPorts{.window = window,
                         .list = list,
                         .timers = {&timers[0], &timers[1], &timers[2], &timers[3]},
                         .keyCatch = keyCatch,
                         .messageBox = box,
                         .keyState = keys,
                         .random = random,
                         .typist = typist,
                         .values = values,
                         .numberFormat = std::move(format)}) {}

    void start() {
        talk.toggleTalking();
        ASSERT_TRUE(talk.isTalking());
    }
    int runningTimer() const {
        int running = -1;
        for (int i = 0; i < 4; ++i)
            if (timers[i].isEnabled()) {
                EXPECT_EQ(running, -1) << "at most one send timer runs";
                running = i;
            }
        return running;
    }
    // Fires the running send timer n times and returns the indexes typed.
    std::vector<int> ticks(int n) {
        std::vector<int> typed;
        for (int k = 0; k < n; ++k) {
            std::size_t before = typist.typed.size();
            int i = runningTimer();
            if (i < 0) break;
            timers[i].fire();
            if (typist.typed.size() == before) {
                typed.push_back(-1);
                continue;
            }
            auto it = std::find(list.items.begin(), list.items.end(), typist.typed.back());
            typed.push_back(static_cast<int>(it - list.items.begin()));
        }
        return typed;
    }
    // Holds F12 across `polls` polls, then lets it go for one.
    void pressF12(int polls = 3) {
        keys.f12Down = true;
        for (int i = 0; i < polls; ++i) keyCatch.fire();
        keys.f12Down = false;
        keyCatch.fire();
    }

    FakeWindow window;
    FakeList list{{"m0", "m1", "m2"}};
    FakeTimer timers[4];
    FakeTimer keyCatch;
    FakeMessageBox box;
    FakeKeyState keys;
    FakeRandom random;
    FakeTypist typist;
    ProgramValues values;
    Talk talk;
};

TEST_F(TalkTest, AStartIsRefusedForTheRateFirstThenForAnEmptyList) {
    const struct {
        const char* rate;
        int items;
        std::optional<std::string> refusal;
    } cases[] = {
        {"5", 3, std::nullopt},      {"1", 1, std::nullopt},       {"10", 1, std::nullopt},
        {"2.5", 1, std::nullopt},    {" 7 ", 1, std::nullopt},     {"1e1", 1, std::nullopt},
        {"0.5", 1, kRateOutOfRange}, {"10.5", 1, kRateOutOfRange}, {"-5", 1, kRateOutOfRange},
        {"", 1, kRateNotNumber},     {"abc", 1, kRateNotNumber},   {"2,5", 1, kRateNotNumber},
        {"5", 0, kNoMessage},        {"abc", 0, kRateNotNumber},   {"99", 0, kRateOutOfRange},
    };
    for (const auto& c : cases) {
        window.rate = c.rate;
        list.items.assign(static_cast<std::size_t>(c.items), "x");
        EXPECT_EQ(talk.startRefusal(), c.refusal) << "'" << c.rate << "' with " << c.items << " items";
    }
    EXPECT_TRUE(window.calls.empty()) << "the check changes nothing";
}

class GermanTalkTest : public TalkTest {
protected:
    GermanTalkTest() : TalkTest(kDeDe) {}
};

TEST_F(GermanTalkTest, ACommaRatePassesAndCountsByItsLeadingNumber) {
    window.rate = "2,5";
    EXPECT_EQ(talk.startRefusal(), std::nullopt);
    start();
    EXPECT_EQ(timers[0].period(), 2000);
    window.rate = "2.5";
    talk.toggleTalking();
    EXPECT_EQ(talk.startRefusal(), kRateNotNumber);
}

TEST_F(TalkTest, ARefusedStartShowsOneBoxAndChangesNothing) {
    window.rate = "abc";
    talk.toggleTalking();
    EXPECT_EQ(box.shown, std::vector<std::string>{kRateNotNumber});
    EXPECT_FALSE(talk.isTalking());
    EXPECT_EQ(runningTimer(), -1);
    EXPECT_TRUE(window.calls.empty());
}

TEST_F(TalkTest, StartAndStopSwitchTheWindowInOrder) {
    window.rate = "2.5";
    values.Way = 1;
    start();
    EXPECT_EQ(runningTimer(), 1);
    EXPECT_EQ(timers[1].period(), 2500) << "the first period has no random part";
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"minimize", "lock", "hide Delete", "hide AddMsg", "hide About",
                                        "hide Edit", "start caption &Stop (F12)", "caption MRV - Started"}));
    window.calls.clear();
    ticks(2);
    talk.toggleTalking();
    EXPECT_FALSE(talk.isTalking());
    EXPECT_EQ(runningTimer(), -1);
    EXPECT_EQ(talk.sendPosition(), 0);
    EXPECT_EQ(typist.drops, 1) << "a message still waiting to be typed is dropped";
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"unlock", "show Delete", "show AddMsg", "show About", "show Edit",
                                        "start caption &Start (F12)", "caption MRV - Stopped"}));
    EXPECT_TRUE(window.minimized) << "stopping does not restore the window";
}

TEST_F(TalkTest, SendWaysPickTheirSequences) {
    struct Case {
        int way;
        int items;
        std::vector<float> draws;  // r1 of each tick (way 2), interleaved with the period draws
        int current;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, 3, {}, -1, {0, 1, 2, 0, 1, 2, 0}},
        {1, 3, {}, -1, {0, 2, 1, 0, 2, 1, 0}},
        {1, 1, {}, -1, {0, 0, 0}},
        {2, 3, {0.0f, 0, 0.5f, 0, 0.99999994f, 0, 0.34f, 0}, -1, {0, 1, 2, 1}},
        {2, 1, {0.99999994f, 0}, -1, {0}},
        {3, 3, {}, 1, {1, 1, 1}},
        {3, 3, {}, -1, {-1, -1}},
    };
    for (const Case& c : cases) {
        if (talk.isTalking()) talk.toggleTalking();
        list.items.clear();
        for (int i = 0; i < c.items; ++i) list.items.push_back("m" + std::to_string(i));
        list.current = c.current;
        random.draws.assign(c.draws.begin(), c.draws.end());
        typist.typed.clear();
        values.Way = static_cast<std::int16_t>(c.way);
        start();
        int selectedBefore = list.current;
        int posBefore = talk.sendPosition();
        std::vector<int> typed;
        for (int expected : c.expected) {
            std::vector<int> one = ticks(1);
            typed.push_back(one.at(0));
            if (c.way == 3) {
                EXPECT_EQ(list.current, selectedBefore) << "way 3 selects nothing";
                EXPECT_EQ(talk.sendPosition(), posBefore) << "way 3 leaves the position";
            } else if (expected >= 0) {
                EXPECT_EQ(list.current, expected) << "the typed item is selected, way " << c.way;
            }
        }
        EXPECT_EQ(typed, c.expected) << "way " << c.way << " with " << c.items << " items";
    }
}

TEST_F(TalkTest, RandomWayStaysInsideTheListWhateverTheCount) {
    values.Way = 2;
    for (int count : {1, 2, 3, 7, 1000, 32767, 100000}) {
        list.items.assign(static_cast<std::size_t>(count), "x");
        list.items.back() = "last";
        random.draws = {0.99999994f, 0.0f};
        typist.typed.clear();
        start();
        timers[2].fire();
        ASSERT_EQ(typist.typed.size(), 1u);
        EXPECT_EQ(typist.typed[0], "last") << count;
        EXPECT_EQ(list.current, count - 1);
        talk.toggleTalking();
    }
}

TEST_F(TalkTest, FollowsAListThatShrinksOrGrowsWhileTalking) {
    list.items = {"a", "b", "c", "d", "e"};
    start();
    EXPECT_EQ(ticks(4), (std::vector<int>{0, 1, 2, 3}));
    list.items.resize(2);  // the position (4) now lies past the end
    EXPECT_EQ(ticks(2), (std::vector<int>{0, 1}));
    list.items.push_back("c");
    EXPECT_EQ(ticks(2), (std::vector<int>{2, 0})) << "a grown list lengthens the cycle";
    list.items.clear();
    EXPECT_EQ(ticks(2), (std::vector<int>{-1, -1})) << "an empty list types nothing";
    EXPECT_TRUE(talk.isTalking()) << "and talking goes on";
    EXPECT_EQ(runningTimer(), 0);
    list.items = {"x", "y"};
    EXPECT_EQ(ticks(1), (std::vector<int>{0}));

    talk.toggleTalking();
    values.Way = 1;
    list.items = {"a", "b", "c", "d", "e"};
    start();
    EXPECT_EQ(ticks(3), (std::vector<int>{0, 4, 3}));
    list.items.resize(2);  // the position (2) now lies past the end: start again from the last item
    EXPECT_EQ(ticks(3), (std::vector<int>{1, 0, 1}));
}

TEST_F(TalkTest, EachTickSetsTheNextPeriodOnItsOwnTimer) {
    window.rate = "2.5";
    values.Delay = 0;
    start();
    ticks(3);
    EXPECT_EQ(timers[0].periods, (std::vector<int>{2500, 2500, 2500, 2500}));

    talk.toggleTalking();
    window.rate = "10";
    values.Delay = 9;
    random.draws = {0.0f, 0.5f, 0.99999994f};
    random.reseeds = 0;
    start();
    ticks(3);
    std::vector<int> periods(timers[0].periods.end() - 3, timers[0].periods.end());
    EXPECT_EQ(periods, (std::vector<int>{10000, 14500, 19000}));
    EXPECT_EQ(random.reseeds, 3) << "re-seeded before each draw";
}

TEST_F(TalkTest, PeriodsStayInsideWhatTheTimerTakes) {
    const struct {
        double rate;
        float r;
        int delay;
        int period;
    } cases[] = {
        {2.5, 0.7f, 0, 2500},    {5, 0.5f, 1, 5500},      {1, 0.0f, 9, 1000},
        {1, 0.5f, -3, 1000},     {1, 0.5f, -32768, 1000}, {10, 0.5f, 32767, 16393500},
        {1.0625, 0.0f, 0, 1062}, {1.1875, 0.0f, 0, 1188}, {1e300, 0.5f, 1, 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Talk::nextPeriod(c.rate, c.r, c.delay), c.period) << c.rate << " " << c.r << " " << c.delay;
}

TEST_F(TalkTest, AWayChangedWhileTalkingWaitsForTheNextStart) {
    start();
    EXPECT_EQ(ticks(1), (std::vector<int>{0}));
    values.Way = 1;
    EXPECT_EQ(ticks(2), (std::vector<int>{1, 2})) << "the running timer keeps its own rule";
    EXPECT_EQ(runningTimer(), 0);
    EXPECT_EQ(timers[1].periods.size(), 0u) << "the period goes to the timer that fired";
    talk.toggleTalking();
    start();
    EXPECT_EQ(runningTimer(), 1);
    EXPECT_EQ(ticks(2), (std::vector<int>{0, 2})) << "a new start begins again at 0";
}

TEST_F(TalkTest, AWayOutsideTheRangeTalksTopToBottom) {
    values.Way = 7;
    start();
    EXPECT_EQ(runningTimer(), 0);
    EXPECT_EQ(ticks(3), (std::vector<int>{0, 1, 2}));
}

TEST_F(TalkTest, F12TogglesOnceAtTheRelease) {
    keys.f12Down = true;
    for (int i = 0; i < 5; ++i) keyCatch.fire();
    EXPECT_TRUE(talk.f12Latched());
    EXPECT_FALSE(talk.isTalking()) << "holding the key does nothing yet";
    keys.f12Down = false;
    keyCatch.fire();
    EXPECT_TRUE(talk.isTalking());
    EXPECT_FALSE(talk.f12Latched());
    keyCatch.fire();
    EXPECT_TRUE(talk.isTalking()) << "one press, one toggle";
    pressF12();
    EXPECT_FALSE(talk.isTalking());
    EXPECT_TRUE(window.minimized);
    EXPECT_EQ(window.startCaption, "&Start (F12)");
    EXPECT_EQ(window.caption, "MRV - Stopped");
}

TEST_F(TalkTest, ARefusedStartByF12StillEmptiesTheLatch) {
    window.rate = "abc";
    bool latchedWhileBoxOpen = false;
    box.onShow = [&] { latchedWhileBoxOpen = talk.f12Latched(); };
    pressF12();
    EXPECT_EQ(box.shown.size(), 1u);
    EXPECT_TRUE(latchedWhileBoxOpen) << "the latch is emptied after the toggle returns";
    EXPECT_FALSE(talk.f12Latched());
    keyCatch.fire();
    EXPECT_EQ(box.shown.size(), 1u) << "one box per press";
}

TEST_F(TalkTest, IgnoresAnF12ThatTheProgramTypesItself) {
    start();
    typist.masking = true;
    pressF12();
    EXPECT_TRUE(talk.isTalking());
    EXPECT_FALSE(talk.f12Latched());
}

TEST_F(TalkTest, KeyCatchPollsEvery100MsFromTheStart) {
    EXPECT_TRUE(keyCatch.isEnabled());
    EXPECT_EQ(keyCatch.period(), Talk::kKeyCatchPeriodMs);
    for (const FakeTimer& t : timers) EXPECT_FALSE(t.isEnabled());
}

TEST(TalkWithPlayerTest, TypesEachMessageAndEnterThroughTheKeyOutput) {
    FakeWindow window;
    window.rate = "1";
    FakeList list{{"glow1:wave:hi", "+(ab)c", "hi :)"}};
    FakeTimer timers[4], keyCatch, pace;
    FakeMessageBox box;
    FakeKeyState keys;
    FakeRandom random;
    FakeClock clock;
    ProgramValues values;
    RecordingKeyOutput output;
    Player player(output, pace, clock);
    Talk talk(TalkPorts{.window = window,
                        .list = list,
                        .timers = {&timers[0], &timers[1], &timers[2], &timers[3]},
                        .keyCatch = keyCatch,
                        .messageBox = box,
                        .keyState = keys,
                        .random = random,
                        .typist = player,
                        .values = values,
                        .numberFormat = kEnUs});
    talk.toggleTalking();
    for (int i = 0; i < 3; ++i) {
        timers[0].fire();
        while (pace.isEnabled()) pace.fire();
    }
    EXPECT_EQ(simulateTyping(output.steps(), output.layout()), "glow1:wave:hi\nABc\nhi :)\n");
    EXPECT_TRUE(output.keysDown().empty());
}

}  // namespace
}  // namespace murmex
