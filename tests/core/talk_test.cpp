#include "core/talk.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/player.h"
#include "fakes.h"
#include "recording/recording_key_output.h"
#include "send_way_print.h"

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
                         .sendTimer = sendTimer,
                         .f12Poll = f12Poll,
                         .messageBox = box,
                         .keyState = keys,
                         .random = random,
                         .typist = typist,
                         .values = values,
                         .numberFormat = std::move(format),
                         .focusedWindow = &focus}) {}

    void start() {
        talk.toggleTalking();
        ASSERT_TRUE(talk.isTalking());
    }
    // The way the send timer talks by, or -1 when it is not running.
    int runningWay() const { return sendTimer.isEnabled() ? static_cast<int>(talk.talkingWay()) : -1; }
    // Fires the running send timer n times and returns the indexes typed.
    std::vector<int> ticks(int n) {
        std::vector<int> typed;
        for (int k = 0; k < n; ++k) {
            std::size_t before = typist.typed.size();
            if (!sendTimer.isEnabled()) break;
            sendTimer.fire();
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
        for (int i = 0; i < polls; ++i) f12Poll.fire();
        keys.f12Down = false;
        f12Poll.fire();
    }

    FakeWindow window;
    FakeList list{{"m0", "m1", "m2"}};
    FakeTimer sendTimer;
    FakeTimer f12Poll;
    FakeMessageBox box;
    FakeKeyState keys;
    FakeRandom random;
    FakeTypist typist;
    FakeFocusedWindow focus;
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
    EXPECT_EQ(sendTimer.period(), 2000);
    window.rate = "2.5";
    talk.toggleTalking();
    EXPECT_EQ(talk.startRefusal(), kRateNotNumber);
}

TEST_F(TalkTest, ARefusedStartShowsOneBoxAndChangesNothing) {
    window.rate = "abc";
    talk.toggleTalking();
    EXPECT_EQ(box.shown, std::vector<std::string>{kRateNotNumber});
    EXPECT_FALSE(talk.isTalking());
    EXPECT_EQ(runningWay(), -1);
    EXPECT_TRUE(window.calls.empty());
}

TEST_F(TalkTest, StartAndStopSwitchTheWindowInOrder) {
    window.rate = "2.5";
    values.sendWay = SendWay::BottomToTop;
    start();
    EXPECT_EQ(runningWay(), 1);
    EXPECT_EQ(sendTimer.period(), 2500) << "the first period has no random part";
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"minimize", "lock", "hide Delete", "hide AddMsg", "hide About",
                                        "hide Edit", "start caption &Stop (F12)", "caption MRV - Started"}));
    window.calls.clear();
    ticks(2);
    talk.toggleTalking();
    EXPECT_FALSE(talk.isTalking());
    EXPECT_EQ(runningWay(), -1);
    EXPECT_EQ(talk.sendPosition(), 0);
    EXPECT_EQ(typist.stops, 1) << "the typist is told to stop";
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"unlock", "show Delete", "show AddMsg", "show About", "show Edit",
                                        "start caption &Start (F12)", "caption MRV - Stopped"}));
    EXPECT_TRUE(window.minimized) << "stopping does not restore the window";
}

TEST_F(TalkTest, SendWaysPickTheirSequences) {
    using enum SendWay;
    struct Case {
        SendWay way;
        int items;
        std::vector<float> draws;  // r1 of each tick (random), interleaved with the period draws
        int current;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {TopToBottom, 3, {}, -1, {0, 1, 2, 0, 1, 2, 0}},
        {BottomToTop, 3, {}, -1, {0, 2, 1, 0, 2, 1, 0}},
        {BottomToTop, 1, {}, -1, {0, 0, 0}},
        {Random, 3, {0.0f, 0, 0.5f, 0, 0.99999994f, 0, 0.34f, 0}, -1, {0, 1, 2, 1}},
        {Random, 1, {0.99999994f, 0}, -1, {0}},
        {OnlySelected, 3, {}, 1, {1, 1, 1}},
        {OnlySelected, 3, {}, -1, {-1, -1}},
    };
    for (const Case& c : cases) {
        if (talk.isTalking()) talk.toggleTalking();
        list.items.clear();
        for (int i = 0; i < c.items; ++i) list.items.push_back("m" + std::to_string(i));
        list.current = c.current;
        random.draws.assign(c.draws.begin(), c.draws.end());
        typist.typed.clear();
        values.sendWay = c.way;
        start();
        int selectedBefore = list.current;
        int posBefore = talk.sendPosition();
        std::vector<int> typed;
        for (int expected : c.expected) {
            std::vector<int> one = ticks(1);
            typed.push_back(one.at(0));
            const int way = static_cast<int>(c.way);
            if (c.way == OnlySelected) {
                EXPECT_EQ(list.current, selectedBefore) << "only the selected: selects nothing";
                EXPECT_EQ(talk.sendPosition(), posBefore) << "only the selected: leaves the position";
            } else if (expected >= 0) {
                EXPECT_EQ(list.current, expected) << "the typed item is selected, way " << way;
            }
        }
        EXPECT_EQ(typed, c.expected) << "way " << static_cast<int>(c.way) << " with " << c.items << " items";
    }
}

TEST_F(TalkTest, RandomWayStaysInsideTheListWhateverTheCount) {
    values.sendWay = SendWay::Random;
    for (int count : {1, 2, 3, 7, 1000, 32767, 100000}) {
        list.items.assign(static_cast<std::size_t>(count), "x");
        list.items.back() = "last";
        random.draws = {0.99999994f, 0.0f};
        typist.typed.clear();
        start();
        sendTimer.fire();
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
    EXPECT_EQ(runningWay(), 0);
    list.items = {"x", "y"};
    EXPECT_EQ(ticks(1), (std::vector<int>{0}));

    talk.toggleTalking();
    values.sendWay = SendWay::BottomToTop;
    list.items = {"a", "b", "c", "d", "e"};
    start();
    EXPECT_EQ(ticks(3), (std::vector<int>{0, 4, 3}));
    list.items.resize(2);  // the position (2) now lies past the end: start again from the last item
    EXPECT_EQ(ticks(3), (std::vector<int>{1, 0, 1}));
}

TEST_F(TalkTest, EachTickSetsTheNextPeriodOnItsOwnTimer) {
    window.rate = "2.5";
    values.delaySeconds = 0;
    start();
    ticks(3);
    EXPECT_EQ(sendTimer.periods, (std::vector<int>{2500, 2500, 2500, 2500}));

    talk.toggleTalking();
    window.rate = "10";
    values.delaySeconds = 9;
    random.draws = {0.0f, 0.5f, 0.99999994f};
    random.reseeds = 0;
    start();
    ticks(3);
    std::vector<int> periods(sendTimer.periods.end() - 3, sendTimer.periods.end());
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
    values.sendWay = SendWay::BottomToTop;
    EXPECT_EQ(ticks(2), (std::vector<int>{1, 2})) << "talking keeps the way it started with";
    EXPECT_EQ(runningWay(), 0);
    talk.toggleTalking();
    start();
    EXPECT_EQ(runningWay(), 1);
    EXPECT_EQ(ticks(2), (std::vector<int>{0, 2})) << "a new start begins again at 0";
}

TEST_F(TalkTest, AWayOutsideTheRangeTalksTopToBottom) {
    values.sendWay = SendWay{7};
    start();
    EXPECT_EQ(runningWay(), 0);
    EXPECT_EQ(ticks(3), (std::vector<int>{0, 1, 2}));
}

TEST_F(TalkTest, ATickWhileAMessageIsTypedWaitsForItAndSkipsNothing) {
    typist.slow = true;
    start();
    EXPECT_EQ(ticks(1), (std::vector<int>{0}));
    EXPECT_EQ(ticks(3), (std::vector<int>{-1, -1, -1})) << "m0 is still being typed";
    EXPECT_EQ(talk.sendPosition(), 0) << "m0 counts once it has gone out";
    typist.finish();
    EXPECT_EQ(typist.typed, (std::vector<std::string>{"m0", "m1"})) << "the held ticks count as one, at once";
    typist.finish();
    EXPECT_EQ(typist.typed.size(), 2u) << "nothing held: nothing typed until the next tick";
    EXPECT_EQ(ticks(1), (std::vector<int>{2}));

    // A tick held when talking stops is forgotten.
    ticks(1);
    talk.toggleTalking();
    typist.finish();
    EXPECT_EQ(typist.typed.size(), 3u);
}

TEST_F(TalkTest, ATickWhileTheProgramHasTheFocusTypesNothingAndKeepsThePlace) {
    start();
    window.focused = true;
    EXPECT_EQ(ticks(2), (std::vector<int>{-1, -1}));
    EXPECT_EQ(talk.sendPosition(), 0);
    window.focused = false;
    EXPECT_EQ(ticks(2), (std::vector<int>{0, 1}));
}

TEST_F(TalkTest, KeepingToTheGameWindowTypesOnlyIntoTheWindowOfTheFirstTick) {
    values.keepToGameWindow = true;
    start();
    EXPECT_EQ(ticks(1), (std::vector<int>{-1})) << "no window has the focus: nothing to keep to yet";
    focus.focusOn(7);
    EXPECT_EQ(ticks(1), (std::vector<int>{0})) << "the first window with the focus is the target";
    focus.focusOn(8);
    EXPECT_EQ(ticks(2), (std::vector<int>{-1, -1}));
    EXPECT_EQ(talk.sendPosition(), 1) << "the place is kept";
    EXPECT_EQ(window.caption, "MRV - Waiting for the game window");
    focus.focusOn(7);
    EXPECT_EQ(ticks(1), (std::vector<int>{1}));
    EXPECT_EQ(window.caption, "MRV - Started");

    talk.toggleTalking();
    start();
    focus.focusOn(8);
    EXPECT_EQ(ticks(1), (std::vector<int>{0})) << "a new start takes a new target";
    values.keepToGameWindow = false;
    focus.focusOn(9);
    EXPECT_EQ(ticks(1), (std::vector<int>{1})) << "off: whatever window has the focus";
}

// The game window closes and the X server hands its id to the next window:
// that id is never typed into again, unless a window of the game takes it.
TEST_F(TalkTest, AClosedGameWindowIsNeverTypedIntoAgainWhateverTakesItsId) {
    values.keepToGameWindow = true;
    start();
    focus.focusOn(7, "RuneScape");
    EXPECT_EQ(ticks(1), (std::vector<int>{0}));
    EXPECT_EQ(focus.followed, 7u) << "the target is followed, not only remembered";
    focus.destroy(7);
    focus.focusOn(7, "XTerm");  // a terminal gets the closed window's id
    EXPECT_EQ(ticks(2), (std::vector<int>{-1, -1}));
    EXPECT_EQ(talk.sendPosition(), 1) << "nothing is used up";
    EXPECT_EQ(window.caption, "MRV - Waiting for the game window");
    focus.focusOn(FocusLook::Kind::NoWindow);
    EXPECT_EQ(ticks(1), (std::vector<int>{-1}));
    EXPECT_EQ(window.caption, "MRV - Waiting for the game window") << "the game is what is missing";

    focus.focusOn(12, "RuneScape");  // the game again, with an id of its own
    EXPECT_EQ(ticks(1), (std::vector<int>{1})) << "a window of the same program takes its place";
    EXPECT_EQ(window.caption, "MRV - Started");
    EXPECT_EQ(focus.followed, 12u);
    focus.focusOn(7, "XTerm");
    EXPECT_EQ(ticks(1), (std::vector<int>{-1})) << "the terminal is no target now either";
    focus.focusOn(12, "RuneScape");
    EXPECT_EQ(ticks(1), (std::vector<int>{2}));

    focus.destroy(12);
    focus.focusOn(12, "RuneScape");  // relaunched, and given the same id
    EXPECT_EQ(ticks(1), (std::vector<int>{0}));
}

TEST_F(TalkTest, AClosedGameWindowThatNamedNoProgramHasNoSuccessor) {
    values.keepToGameWindow = true;
    start();
    focus.focusOn(7, "");
    EXPECT_EQ(ticks(1), (std::vector<int>{0}));
    focus.destroy(7);
    for (const char* program : {"", "XTerm"}) {
        focus.focusOn(9, program);
        EXPECT_EQ(ticks(1), (std::vector<int>{-1})) << "'" << program << "'";
    }
    talk.setKeepToGameWindow(false);
    talk.setKeepToGameWindow(true);
    EXPECT_EQ(ticks(1), (std::vector<int>{1})) << "ticking the item again takes the window in front";
}

TEST_F(TalkTest, TogglingKeepWhileTalkingTakesTheWindowInFrontAtTheNextTick) {
    values.keepToGameWindow = true;
    start();
    focus.focusOn(7);
    EXPECT_EQ(ticks(1), (std::vector<int>{0}));
    focus.focusOn(8);
    EXPECT_EQ(ticks(1), (std::vector<int>{-1}));
    talk.setKeepToGameWindow(false);
    EXPECT_FALSE(values.keepToGameWindow);
    EXPECT_EQ(focus.followed, std::nullopt) << "no window is followed for nothing";
    talk.setKeepToGameWindow(true);
    EXPECT_TRUE(values.keepToGameWindow);
    EXPECT_EQ(ticks(1), (std::vector<int>{1})) << "the window in front is the new target";
    focus.focusOn(7);
    EXPECT_EQ(ticks(1), (std::vector<int>{-1})) << "and the old one is not";
}

TEST_F(TalkTest, WhileTypingCannotReachTheFocusedWindowTicksWaitAndTheCaptionSaysWhy) {
    start();
    window.calls.clear();
    focus.focusOn(FocusLook::Kind::NotReachable);
    EXPECT_EQ(ticks(2), (std::vector<int>{-1, -1}));
    EXPECT_EQ(talk.sendPosition(), 0) << "nothing is lost";
    EXPECT_EQ(window.calls, (std::vector<std::string>{"caption MRV - Waiting for an X11 window"}))
        << "said once";
    focus.focusOn(7);
    EXPECT_EQ(ticks(2), (std::vector<int>{0, 1}));
    EXPECT_EQ(window.caption, "MRV - Started");

    focus.focusOn(FocusLook::Kind::NotReachable);
    ticks(1);
    talk.toggleTalking();
    EXPECT_EQ(window.caption, "MRV - Stopped");
    focus.focusOn(7);
    start();
    EXPECT_EQ(ticks(1), (std::vector<int>{0}));
    EXPECT_EQ(window.caption, "MRV - Started") << "a new run starts with the plain caption";
}

// Each of these holds a tick back: nothing is typed, nothing used up, and the
// caption (but for the program's own windows, which the user sees) says why.
TEST_F(TalkTest, TicksThatCannotTypeUseUpNothingAndSayWhy) {
    const struct {
        const char* what;
        std::function<void()> set;
        const char* caption;
    } cases[] = {
        {"focus on no window", [&] { focus.focusOn(FocusLook::Kind::NoWindow); }, kCaptionWaitingForFocus},
        {"a Wayland window", [&] { focus.focusOn(FocusLook::Kind::NotReachable); }, kCaptionWaitingForX11},
        {"the keyboard taken",
         [&] {
             focus.focusOn(7);
             focus.focus.keyboardTaken = true;
         },
         kCaptionWaitingForKeyboard},
        {"the keyboard taken, no window",
         [&] {
             focus.focusOn(FocusLook::Kind::NoWindow);
             focus.focus.keyboardTaken = true;
         },
         kCaptionWaitingForKeyboard},
        {"the program's window, before the toolkit knows",
         [&] {
             focus.focusOn(42);
             window.own = {42};
         },
         kCaptionStarted},
        {"the desktop asks the user", [&] { typist.path = KeyPath::AwaitingConsent; },
         kCaptionWaitingForConsent},
        {"the user refused", [&] { typist.path = KeyPath::Refused; }, kCaptionConsentRefused},
        {"the path not known yet", [&] { typist.path = KeyPath::Checking; }, kCaptionStarted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        focus.focusOn(7);
        EXPECT_EQ(ticks(1), (std::vector<int>{0}));
        c.set();
        EXPECT_EQ(ticks(3), (std::vector<int>{-1, -1, -1}));
        EXPECT_EQ(talk.sendPosition(), 1);
        EXPECT_EQ(list.current, 0) << "nothing more is selected";
        EXPECT_EQ(window.caption, c.caption);
        focus.focus = {};
        window.own.clear();
        typist.path = KeyPath::Open;
        focus.focusOn(7);
        EXPECT_EQ(ticks(1), (std::vector<int>{1})) << "the place was kept";
        EXPECT_EQ(window.caption, "MRV - Started");
        talk.toggleTalking();
    }
}

// Finding out where keys go may send one: only into a window that may be
// typed into, afresh at the first ask of each run (a consent may have been
// taken back between runs) and once the focus is back from where keys could
// not go. Elsewhere only what is known is asked: the desktop's question, if
// it waits, is said even while its dialog has the focus.
TEST_F(TalkTest, TheKeyPathIsFoundOutOnlyWhereKeysMayGoAndAfreshWhenTheyMayHaveGoneAstray) {
    using Q = PathQuery;
    start();
    focus.focusOn(FocusLook::Kind::NoWindow);
    ticks(1);
    EXPECT_EQ(typist.pathAsks, (std::vector<Q>{Q::Known})) << "nothing sent while no window has the focus";
    focus.focusOn(7);
    typist.path = KeyPath::AwaitingConsent;
    EXPECT_EQ(ticks(2), (std::vector<int>{-1, -1}));
    focus.focusOn(FocusLook::Kind::NotReachable);  // the desktop's dialog
    ticks(1);
    EXPECT_EQ(window.caption, kCaptionWaitingForConsent) << "what to do, not where the focus is";
    focus.focusOn(7);
    typist.path = KeyPath::Open;
    EXPECT_EQ(ticks(2), (std::vector<int>{0, 1})) << "the first message, once allowed";
    EXPECT_EQ(typist.pathAsks,
              (std::vector<Q>{Q::Known, Q::FindAfresh, Q::Find, Q::Known, Q::FindAfresh, Q::Find}));
    talk.toggleTalking();
    start();
    ticks(1);
    EXPECT_EQ(typist.pathAsks.back(), Q::FindAfresh) << "a new run asks afresh";
}

// Keys the system refuses (a game that runs with higher rights, on Windows)
// are said in the caption until a message goes out whole, not only for the
// moment between two ticks.
TEST_F(TalkTest, KeysTheSystemRefusesAreSaidUntilAMessageGoesOut) {
    start();
    typist.refusing = true;
    ticks(1);
    EXPECT_EQ(window.caption, kCaptionKeysRefused);
    EXPECT_EQ(talk.sendPosition(), 0) << "not counted";
    ticks(1);
    EXPECT_EQ(window.caption, kCaptionKeysRefused) << "the next try does not clear it";
    typist.refusing = false;
    EXPECT_EQ(ticks(1), (std::vector<int>{0}));
    EXPECT_EQ(window.caption, kCaptionStarted);
}

// The typist tells whether a message went out whole; only then does it count.
TEST_F(TalkTest, AMessageStoppedPartWayIsNotCountedAndComesAgain) {
    typist.slow = true;
    start();
    EXPECT_EQ(ticks(1), (std::vector<int>{0}));
    typist.finish(false);
    EXPECT_EQ(talk.sendPosition(), 0);
    EXPECT_EQ(list.current, -1) << "not selected";
    EXPECT_EQ(ticks(1), (std::vector<int>{0})) << "the same message again";
    typist.finish();
    EXPECT_EQ(talk.sendPosition(), 1);
    EXPECT_EQ(list.current, 0);
}

TEST_F(TalkTest, F12TogglesOnceAtTheRelease) {
    keys.f12Down = true;
    for (int i = 0; i < 5; ++i) f12Poll.fire();
    EXPECT_TRUE(talk.f12Latched());
    EXPECT_FALSE(talk.isTalking()) << "holding the key does nothing yet";
    keys.f12Down = false;
    f12Poll.fire();
    EXPECT_TRUE(talk.isTalking());
    EXPECT_FALSE(talk.f12Latched());
    f12Poll.fire();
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
    f12Poll.fire();
    EXPECT_EQ(box.shown.size(), 1u) << "one box per press";
}

TEST_F(TalkTest, IgnoresAnF12ThatTheProgramTypesItself) {
    start();
    typist.masking = true;
    pressF12();
    EXPECT_TRUE(talk.isTalking());
    EXPECT_FALSE(talk.f12Latched());
}

TEST_F(TalkTest, F12IsPolledEvery100MsFromTheStart) {
    EXPECT_TRUE(f12Poll.isEnabled());
    EXPECT_EQ(f12Poll.period(), Talk::kF12PollPeriodMs);
    EXPECT_FALSE(sendTimer.isEnabled());
}

// The real player under the talk engine, at rate 1 with no random delay, on
// timers that keep the time of a fake clock.
class TalkWithPlayerTest : public ::testing::Test {
protected:
    TalkWithPlayerTest() { window.rate = "1"; }
    // Starts talking and lets the clock run for `ms`.
    void talkFor(int ms) {
        talk.toggleTalking();
        runFor(ms);
    }
    void runFor(int ms) { runTimers(clock, {&sendTimer, &pace}, clock.now + ms); }
    std::string typed() const { return simulateTyping(output.steps(), output.layout()); }

    FakeClock clock;
    ClockedTimer sendTimer{clock}, f12Poll{clock}, pace{clock};
    FakeWindow window;
    FakeList list;
    FakeMessageBox box;
    FakeKeyState keys;
    FakeRandom random;
    ProgramValues values;
    RecordingKeyOutput output;
    Player player{output, pace, clock};
    FakeFocusedWindow focus;
    Talk talk{TalkPorts{.window = window,
                        .list = list,
                        .sendTimer = sendTimer,
                        .f12Poll = f12Poll,
                        .messageBox = box,
                        .keyState = keys,
                        .random = random,
                        .typist = player,
                        .values = values,
                        .numberFormat = kEnUs,
                        .focusedWindow = &focus}};
};

TEST_F(TalkWithPlayerTest, TypesEachMessageAndEnterThroughTheKeyOutput) {
    list.items = {"glow1:wave:hi", "+(ab)c", "hi :)"};
    talkFor(3'500);
    EXPECT_EQ(typed(), "glow1:wave:hi\nABc\nhi :)\n");
    EXPECT_TRUE(output.keysDown().empty());
}

// A message that takes longer to type than the rate: every message still comes,
// once and in the list's order, round after round.
TEST_F(TalkWithPlayerTest, AMessageLongerThanTheRateDelaysTheNextInsteadOfSkippingIt) {
    const std::string longMessage(2000, 'x');  // about 4 s of typing
    list.items = {longMessage, "m1", "m2", "m3", "m4", "m5", "m6", "m7"};
    talkFor(30'000);
    std::string round = longMessage + "\n";
    for (int i = 1; i <= 7; ++i) round += "m" + std::to_string(i) + "\n";
    ASSERT_GE(typed().size(), 2 * round.size()) << "two rounds in 30 s";
    EXPECT_EQ(typed().substr(0, 2 * round.size()), round + round);
    EXPECT_EQ(player.droppedMessages(), 0);
}

// The focus is asked when the keys go, not when the tick came: here the user
// holds Alt (to switch windows) at the tick, and while the message waits for
// the key to go up, the main window takes the focus.
TEST_F(TalkWithPlayerTest, TheFocusIsDecidedWhenTheKeysGoNotAtTheTick) {
    list.items = {"m0", "m1", "m2"};
    focus.focusOn(7);
    output.live().heldModifiers = {FakeLayout::kAlt};
    talkFor(1'050);  // the first tick, at 1 s, waits for Alt
    EXPECT_TRUE(player.typing());
    window.focused = true;
    output.live().heldModifiers.clear();
    runFor(100);
    EXPECT_EQ(typed(), "") << "nothing into the program's own window";
    EXPECT_EQ(talk.sendPosition(), 0);
    EXPECT_EQ(list.current, -1) << "no message counted";
    window.focused = false;
    runFor(1'000);
    EXPECT_EQ(typed(), "m0\n") << "m0 comes next, not m1";
    EXPECT_EQ(list.current, 0);
}

// Another program takes the keyboard in the middle of a message: every key is
// let go at once, nothing more goes out while it holds the keyboard, and the
// message comes again whole afterwards.
TEST_F(TalkWithPlayerTest, AKeyboardTakenPartWayStopsTheMessageAndItComesAgainWhole) {
    const std::string longMessage(200, 'x');
    list.items = {longMessage, "m1"};
    talkFor(1'100);  // 100 ms into the message
    ASSERT_TRUE(player.typing());
    focus.focus.keyboardTaken = true;
    runFor(50);
    EXPECT_FALSE(player.typing()) << "stopped at the next part";
    EXPECT_TRUE(output.keysDown().empty()) << "every key let go";
    const std::string torn = typed();
    EXPECT_LT(torn.size(), longMessage.size());
    EXPECT_EQ(torn.find('\n'), std::string::npos) << "no Enter";
    runFor(3'000);
    EXPECT_EQ(typed(), torn) << "nothing while the keyboard is taken";
    EXPECT_EQ(talk.sendPosition(), 0);
    EXPECT_EQ(window.caption, "MRV - Waiting: another program holds the keyboard");
    focus.focus.keyboardTaken = false;
    runFor(6'000);
    EXPECT_EQ(typed().substr(0, torn.size() + longMessage.size() + 4), torn + longMessage + "\nm1\n");
    EXPECT_EQ(window.caption, "MRV - Started");
    EXPECT_GE(player.gatedMessages(), 3) << "one torn, the next held back at their start";
}

// A message whose keys have all gone out is typed, whatever comes of its last
// steps: the focus moving away while its spare keys are given back (after a
// pause that lets the receiver read them) neither types it again nor skips
// the next one.
TEST_F(TalkWithPlayerTest, AMessageWhoseKeysAllWentOutCountsAsTypedWhenTheFocusMovesAfter) {
    list.items = {"caf\u00e9", "m1"};
    talk.toggleTalking();
    bool movedAfterTheKeys = false;
    for (int ms = 0; ms < 3'000 && !movedAfterTheKeys; ++ms) {
        runFor(1);
        if (player.typing() && typed() == "caf\u00e9\n") {
            focus.focus.keyboardTaken = true;
            movedAfterTheKeys = true;
        }
    }
    ASSERT_TRUE(movedAfterTheKeys) << "the message has steps after its last key";
    runFor(500);
    EXPECT_TRUE(output.keysBound().empty()) << "its spare key given back";
    EXPECT_EQ(talk.sendPosition(), 1);
    focus.focus.keyboardTaken = false;
    runFor(2'000);
    EXPECT_EQ(typed().substr(0, 9), "caf\u00e9\nm1\n");
}

}  // namespace
}  // namespace murmex
