#include "engine/talk_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fakes.h"
#include "qt_support.h"
#include "recording/recording_key_output.h"

namespace murmex {
namespace {

using testing::FakeKeyState;
using testing::FakeList;
using testing::FakeMessageBox;
using testing::FakeWindow;

class TalkEngineTest : public ::testing::Test {
protected:
    TalkEngineTest() { window.rate = "1"; }

    std::unique_ptr<TalkEngine> makeEngine() {
        return std::make_unique<TalkEngine>(
            TalkEngineDeps{
                .keyOutput = output, .keyState = keys, .values = values, .numberFormat = NumberFormat{}},
            window, list, box);
    }
    std::string typed() const { return simulateTyping(output.steps(), output.layout()); }

    RecordingKeyOutput output;
    FakeKeyState keys;
    ProgramValues values;
    FakeWindow window;
    FakeList list{{"hi"}};
    FakeMessageBox box;
    std::unique_ptr<TalkEngine> engine = makeEngine();
};

// F12 read by the poll, the tick of the send timer, the keys paced by the
// player's own timer: the whole road on the engine's own timers.
TEST_F(TalkEngineTest, F12StartsTalkingAndTheListIsTypedOnItsOwnTimers) {
    EXPECT_TRUE(engine->f12Poll().isEnabled()) << "F12 is polled from the start";
    EXPECT_EQ(engine->f12Poll().period(), Talk::kF12PollPeriodMs);
    EXPECT_FALSE(engine->sendTimer().isEnabled());

    keys.f12Down = true;
    ASSERT_TRUE(test::runUntil([&] { return engine->talk().f12Latched(); }));
    keys.f12Down = false;
    ASSERT_TRUE(test::runUntil([&] { return engine->talk().isTalking(); }));
    EXPECT_EQ(engine->sendTimer().period(), 1000);
    // The text is whole at Enter's press; the message is done, and counted,
    // only after its release.
    ASSERT_TRUE(test::runUntil([&] { return list.current == 0; })) << "counted as typed; typed: " << typed();
    EXPECT_EQ(typed(), "hi\n");

    engine->talk().toggleTalking();
    EXPECT_FALSE(engine->sendTimer().isEnabled());
    EXPECT_TRUE(box.shown.empty());
    EXPECT_TRUE(output.keysDown().empty());
}

// However talking ends part way through a message, no key stays held and no
// spare key stays bound.
TEST_F(TalkEngineTest, EndingPartWayThroughAMessageLetsEveryKeyGo) {
    const struct {
        const char* name;
        void (*end)(std::unique_ptr<TalkEngine>& engine);
    } endings[] = {
        {"halted", [](std::unique_ptr<TalkEngine>& e) { e->halt(); }},
        {"destroyed", [](std::unique_ptr<TalkEngine>& e) { e.reset(); }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        output.clear();
        list.items = {"+(a message typed with Shift held, and a \u20AC the layout lacks)"};
        engine = makeEngine();
        engine->talk().toggleTalking();
        engine->talk().sendTick();
        ASSERT_TRUE(
            test::runUntil([&] { return !output.keysDown().empty() && !output.keysBound().empty(); }));
        const std::size_t sent = output.steps().size();
        ending.end(engine);
        EXPECT_TRUE(output.keysDown().empty());
        EXPECT_TRUE(output.keysBound().empty());
        EXPECT_GT(output.steps().size(), sent) << "the keys were let go, not merely left";
        if (engine) {
            EXPECT_FALSE(engine->sendTimer().isEnabled());
            EXPECT_FALSE(engine->f12Poll().isEnabled());
            EXPECT_FALSE(engine->player().busy());
        }
    }
}

}  // namespace
}  // namespace murmex
