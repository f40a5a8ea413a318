#include "core/planner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/keystrings.h"
#include "keystring_cases.h"
#include "recording/balanced_steps.h"
#include "recording/recording_key_output.h"

namespace murmex {
namespace {

using K = Step::Kind;

std::vector<Step> plan(const std::string& message, const FakeLayout& layout,
                       const PlanContext& context = {}) {
    return planKeys(messageKeyEvents(message).events, layout, context);
}

int countKind(const std::vector<Step>& steps, K kind, KeyCode key = 0) {
    return static_cast<int>(std::count_if(steps.begin(), steps.end(), [&](const Step& s) {
        return s.kind == kind && (key == 0 || s.key == key);
    }));
}

struct NamedLayout {
    const char* name;
    FakeLayout layout;
};

std::vector<NamedLayout> layouts() {
    return {
        {"us", FakeLayout::us()},
        {"german", FakeLayout::german()},
        {"us, one spare key", FakeLayout::us().setSpareKeys({230})},
        {"us, unicode for missing", FakeLayout::us().setUnicodeForMissing(true)},
        {"german, no F12, unicode",
         FakeLayout::german().setUnicodeForMissing(true).removeNamedKey(NamedKey::F12)},
    };
}

// Besides the typing cases: streams whose text differs from field to field
// (named keys, shortcuts, Caps Lock, F12, Shift on characters not on the keys).
const char* kStreamsOnly[] = {
    "{LEFT 2}", "+(a^bc)", "%^+{F12}", "+(é€ß)", "^(+(%(x)))", "{CAPSLOCK}abc{CAPSLOCK}", "{F12 2}x",
};

std::vector<const char*> messages() {
    std::vector<const char*> all;
    for (const testing::KeyStringCase& c : testing::kKeyStringCases) all.push_back(c.keys);
    for (const testing::LayoutKeyStringCase& c : testing::kLayoutKeyStringCases) all.push_back(c.keys);
    all.insert(all.end(), std::begin(kStreamsOnly), std::end(kStreamsOnly));
    return all;
}

TEST(PlannerTest, EveryStreamIsBalancedOnEveryLayout) {
    for (const auto& [name, layout] : layouts()) {
        for (const char* message : messages()) {
            for (bool caps : {false, true}) {
                PlanContext context;
                context.capsLockOn = caps;
                EXPECT_TRUE(isBalanced(plan(message, layout, context))) << name << ": " << message;
            }
        }
    }
}

TEST(PlannerTest, TypesTheCharactersThemselvesOnEveryLayout) {
    const char* texts[] = {"Hello, World!",     "glow1:wave:hi",    "café €",
                           "ẞ straße 日本語 𝄞", "[PvP] {go} @home", "Zoë & Yann ~ 100% \"sure\""};
    for (const auto& [name, layout] : layouts()) {
        for (const char* text : texts) {
            std::vector<KeyEvent> events = literalKeyEvents(text);
            for (bool caps : {false, true}) {
                PlanContext context;
                context.capsLockOn = caps;
                EXPECT_EQ(simulateTyping(planKeys(events, layout, context), layout, caps), text)
                    << name << (caps ? " with Caps Lock: " : ": ") << text;
            }
        }
    }
}

TEST(PlannerTest, AddsShiftOnTopOfAltGrWhenTheCharacterNeedsBoth) {
    FakeLayout layout = FakeLayout::german();
    std::vector<Step> steps = plan("ẞ", layout);
    KeyCode minus = layout.mapChar(U'ß').key;
    std::vector<Step> expected = {
        {K::Down, FakeLayout::kAltGr}, {K::Down, FakeLayout::kShift}, {K::Down, minus}, {K::Up, minus},
        {K::Up, FakeLayout::kShift},   {K::Up, FakeLayout::kAltGr},
    };
    ASSERT_GE(steps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(steps[i].kind, expected[i].kind) << i;
        EXPECT_EQ(steps[i].key, expected[i].key) << i;
    }
}

TEST(PlannerTest, KeepsAHeldShiftPressedOnceAcrossTheGroup) {
    FakeLayout layout = FakeLayout::us();
    std::vector<Step> steps = plan("+(AB)", layout);
    EXPECT_EQ(countKind(steps, K::Down, FakeLayout::kShift), 1);
    EXPECT_EQ(simulateTyping(steps, layout), "AB\n");
}

// Whether the step at `at` is a wait for the system to play everything that
// lasts no longer than the target needs to read the spare keys: one
// millisecond less, and a key would be bound anew or given back too early.
bool isShortestSettlingWait(const std::vector<Step>& steps, std::size_t at) {
    if (at >= steps.size() || steps[at].kind != K::Wait || !steps[at].afterPlayed) return false;
    std::vector<Step> shorter = steps;
    --shorter[at].pauseMs;
    return isBalanced(steps) && !isBalanced(shorter);
}

TEST(PlannerTest, BindsMissingCharactersToSpareKeysAndGivesThemBack) {
    FakeLayout layout = FakeLayout::us().setSpareKeys({230, 231});
    // Three different missing characters and only two spare keys: one key is
    // bound anew, but only once its last press has had time to be read: a
    // wait after the system has played the keys, shortened by the key
    // events' own pauses since that press.
    std::vector<Step> steps = plan("é€é€ß", layout);
    EXPECT_EQ(simulateTyping(steps, layout), "é€é€ß\n");
    EXPECT_EQ(countKind(steps, K::Bind), 3) << "a character already bound is not bound again";
    EXPECT_EQ(countKind(steps, K::Unbind), 2);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].kind != K::Bind || countKind({steps.begin(), steps.begin() + i}, K::Bind) < 2) continue;
        ASSERT_GT(i, 0u);
        EXPECT_TRUE(isShortestSettlingWait(steps, i - 1));
        EXPECT_LT(steps[i - 1].pauseMs, kDefaultPacing.spareReleaseMs);
    }
    // The binding is given back only after a pause, never at once.
    auto firstUnbind =
        std::find_if(steps.begin(), steps.end(), [](const Step& s) { return s.kind == K::Unbind; });
    ASSERT_NE(firstUnbind, steps.begin());
    EXPECT_TRUE(isShortestSettlingWait(steps, static_cast<std::size_t>(firstUnbind - steps.begin() - 1)));
}

// Each run of Bind steps with no key between is one change of the keymap.
std::vector<std::vector<Step>> bindRuns(const std::vector<Step>& steps) {
    std::vector<std::vector<Step>> runs;
    bool inRun = false;
    for (const Step& s : steps) {
        if (s.kind == K::Bind && !inRun) runs.emplace_back();
        if (s.kind == K::Bind) runs.back().push_back(s);
        inRun = s.kind == K::Bind;
    }
    return runs;
}

TEST(PlannerTest, BindsTheMissingCharactersOfAMessageTogether) {
    struct Case {
        const char* message;
        std::vector<KeyCode> spares;
        std::size_t changes;  // keymap changes that bind
    };
    const Case cases[] = {
        {"a жук щи ёж юла b", {230, 231, 232, 233, 234, 235, 236, 237, 238, 239}, 1},
        {"é x € y é ß", {230, 231, 232}, 1},
        // More different missing characters than spare keys: a change each
        // time keys are free again, of as many as a quarter of them (at
        // least one) or as many as the rest of the message needs.
        {"абвгд абвгд", {230, 231, 232}, 8},
        {"абвабвгдегде", {230, 231, 232}, 4},
        {"абвгдеёжзийклмн ийклмн", {230, 231, 232, 233, 234, 235, 236, 237}, 5},
    };
    for (const Case& c : cases) {
        FakeLayout layout = FakeLayout::us().setSpareKeys(c.spares);
        std::vector<Step> steps = plan(c.message, layout);
        EXPECT_EQ(simulateTyping(steps, layout), std::string(c.message) + "\n") << c.message;
        EXPECT_TRUE(isBalanced(steps)) << c.message;
        EXPECT_EQ(bindRuns(steps).size(), c.changes) << c.message;
        // The keys are all given back together, after the target has had
        // time to read them, counted from when their releases were played.
        auto firstUnbind =
            std::find_if(steps.begin(), steps.end(), [](const Step& s) { return s.kind == K::Unbind; });
        ASSERT_NE(firstUnbind, steps.begin()) << c.message;
        EXPECT_TRUE(isShortestSettlingWait(steps, static_cast<std::size_t>(firstUnbind - steps.begin() - 1)))
            << c.message;
        EXPECT_TRUE(std::all_of(firstUnbind, steps.end(), [](const Step& s) { return s.kind == K::Unbind; }))
            << c.message;
    }
}

TEST(PlannerTest, LeavesOutACharacterWhenThereIsNowhereToTypeIt) {
    FakeLayout layout = FakeLayout::us().setSpareKeys({});
    std::vector<Step> steps = plan("aéb", layout);
    EXPECT_TRUE(isBalanced(steps));
    EXPECT_EQ(simulateTyping(steps, layout), "ab\n");
}

TEST(PlannerTest, SendsUnicodeUnitsOnlyForCharactersTheLayoutLacks) {
    FakeLayout layout = FakeLayout::us().setUnicodeForMissing(true);
    std::vector<Step> steps = plan("a𝄞", layout);
    EXPECT_EQ(countKind(steps, K::UnicodeDown), 2) << "a surrogate pair is two units";
    EXPECT_EQ(countKind(steps, K::Bind), 0);
    EXPECT_EQ(simulateTyping(steps, layout), "a𝄞\n");
}

TEST(PlannerTest, TurnsCapsLockOffForTheMessageAndBackOnAfter) {
    FakeLayout layout = FakeLayout::us();
    PlanContext context;
    context.capsLockOn = true;
    std::vector<Step> steps = plan("aB", layout, context);
    KeyCode caps = FakeLayout::keyOf(NamedKey::CapsLock);
    EXPECT_EQ(countKind(steps, K::Down, caps), 2);
    EXPECT_EQ(steps.front().key, caps);
    EXPECT_EQ(steps.back().key, caps);
    EXPECT_EQ(simulateTyping(steps, layout, true), "aB\n");
}

TEST(PlannerTest, ReleasesTheUsersModifiersFirstAndNeverPressesThemAgain) {
    FakeLayout layout = FakeLayout::us();
    PlanContext context;
    context.releaseFirst = {FakeLayout::kCtrl};
    std::vector<Step> steps = plan("ab", layout, context);
    EXPECT_EQ(steps.front().kind, K::Up);
    EXPECT_EQ(steps.front().key, FakeLayout::kCtrl);
    EXPECT_EQ(countKind(steps, K::Down, FakeLayout::kCtrl), 0);
    EXPECT_TRUE(isBalanced(steps, context.releaseFirst));
    EXPECT_FALSE(isBalanced(steps)) << "an Up without its Down is caught";
}

TEST(PlannerTest, MarksTheProgramsOwnF12) {
    FakeLayout layout = FakeLayout::us();
    std::vector<Step> steps = plan("{F12}a", layout);
    KeyCode f12 = FakeLayout::keyOf(NamedKey::F12);
    for (const Step& s : steps) EXPECT_EQ(s.hotKey, s.key == f12 && (s.kind == K::Down || s.kind == K::Up));
    EXPECT_EQ(countKind(steps, K::Down, f12), 1);
}

TEST(PlannerTest, IsBalancedCatchesWhatWouldLeaveAKeyHeld) {
    EXPECT_FALSE(isBalanced({{K::Down, 10}}));
    EXPECT_FALSE(isBalanced({{K::Down, 10}, {K::Down, 10}, {K::Up, 10}}));
    EXPECT_FALSE(isBalanced({{K::Bind, 230, 'x'}}));
    EXPECT_FALSE(isBalanced({{K::Bind, 230, 'x'}, {K::Down, 230}, {K::Unbind, 230}, {K::Up, 230}}));
    EXPECT_FALSE(isBalanced({{K::UnicodeDown, 0, 'x'}}));
    // A spare key pressed is given back or bound anew only after a wait that
    // counts from when its release was played; a plain pause is not enough.
    const Step settle{K::Wait, 0, 0, 60, false, true};
    EXPECT_TRUE(isBalanced({{K::Bind, 230, 'x'}, {K::Down, 230}, {K::Up, 230}, settle, {K::Unbind, 230}}));
    EXPECT_TRUE(isBalanced({{K::Bind, 230, 'x'},
                            {K::Bind, 231, 'y'},
                            {K::Down, 230},
                            {K::Up, 230},
                            {K::Unbind, 231},
                            settle,
                            {K::Unbind, 230}}))
        << "a key never pressed needs no wait";
    EXPECT_FALSE(isBalanced({{K::Bind, 230, 'x'}, {K::Down, 230}, {K::Up, 230}, {K::Unbind, 230}}));
    EXPECT_FALSE(isBalanced({{K::Bind, 230, 'x'},
                             {K::Down, 230},
                             {K::Up, 230},
                             {K::Wait, 0, 0, 60},
                             {K::Bind, 230, 'y'},
                             {K::Down, 230},
                             {K::Up, 230},
                             settle,
                             {K::Unbind, 230}}));
}

}  // namespace
}  // namespace murmex
