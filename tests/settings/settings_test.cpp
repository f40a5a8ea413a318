#include "settings/settings.h"

#include "core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fake_backend.h"
#include "load_cases.h"

namespace murmex {
namespace {

using namespace murmex::testing;
using Call = FakeSettingsBackend::Call;

Call readOf(const std::string& name) {
    return {"read", name, name, name, ""};
}
Call writeOf(const std::string& name, const std::string& value) {
    return {"write", name, name, name, value};
}

class SettingsTest : public ::testing::Test {
protected:
    FakeSettingsBackend store;
    ProgramValues values;
    Settings settings{store, kEnUs, values};
    std::string rate = kDefaultRate;  // the rate box's design text
};

TEST_F(SettingsTest, ConvertsStoredDelayAndWayInTheUsersFormat) {
    for (const LoadTable& table : kLoadTables) {
        for (const LoadCase& c : table.cases) {
            FakeSettingsBackend caseStore;
            if (c.stored) {
                caseStore.put(kDelayEntry, c.stored);
                caseStore.put(kWayEntry, c.stored);
            }
            expectLoads(caseStore, table, c);
        }
    }
}

TEST_F(SettingsTest, FirstStartGivesTheDefaultsAndWritesNothing) {
    settings.loadAll(rate);

    EXPECT_EQ(values.delaySeconds, 1);
    EXPECT_EQ(values.sendWay, SendWay::TopToBottom);
    EXPECT_EQ(rate, "5");
    EXPECT_EQ(store.calls, (std::vector<Call>{readOf("Delay"), readOf("Way"), readOf("TxtTime")}));
}

TEST_F(SettingsTest, EachReadStepReadsOnlyItsOwnEntry) {
    store.put(kDelayEntry, "4");
    store.put(kWayEntry, "2");
    store.put(kRateEntry, "3");

    settings.loadWay();
    EXPECT_EQ(store.calls, std::vector<Call>{readOf("Way")});
    EXPECT_EQ(values.sendWay, SendWay::Random);
    EXPECT_EQ(values.delaySeconds, 0);

    store.calls.clear();
    settings.loadRate(rate);
    EXPECT_EQ(store.calls, std::vector<Call>{readOf("TxtTime")});
    EXPECT_EQ(rate, "3");
    EXPECT_EQ(values.delaySeconds, 0);

    store.calls.clear();
    settings.loadDelay();
    EXPECT_EQ(store.calls, std::vector<Call>{readOf("Delay")});
    EXPECT_EQ(values.delaySeconds, 4);
}

TEST_F(SettingsTest, AValueThatDoesNotConvertIsLeftAsItWas) {
    values = {.sendWay = SendWay::OnlySelected, .delaySeconds = 4};
    store.put(kDelayEntry, "abc");
    store.put(kWayEntry, "70000");
    settings.loadDelay();
    settings.loadWay();
    EXPECT_EQ(values.delaySeconds, 4);
    EXPECT_EQ(values.sendWay, SendWay::OnlySelected);

    // Only an empty text gives the first-start delay, whatever was there.
    store.put(kDelayEntry, "");
    store.put(kWayEntry, "");
    settings.loadDelay();
    settings.loadWay();
    EXPECT_EQ(values.delaySeconds, 1);
    EXPECT_EQ(values.sendWay, SendWay::OnlySelected);
}

TEST_F(SettingsTest, RateTextIsTakenAsStoredUnlessEmpty) {
    const struct {
        const char* stored;  // nullptr: no entry
        const char* rate;
    } cases[] = {{nullptr, "5"}, {"", "5"},  {"3", "3"},         {"abc", "abc"},
                 {"   ", "   "}, {"0", "0"}, {"12345", "12345"}, {"2,5", "2,5"}};
    for (const auto& c : cases) {
        FakeSettingsBackend caseStore;
        if (c.stored) caseStore.put(kRateEntry, c.stored);
        std::string loaded = "7";
        Settings(caseStore, kEnUs, values).loadRate(loaded);
        EXPECT_EQ(loaded, c.rate) << (c.stored ? c.stored : "missing");
    }
}

TEST_F(SettingsTest, AnUnreadableStoreGivesDelayOneAndLeavesTheRest) {
    store.unreadable = {"Delay", "Way", "TxtTime"};
    store.put(kWayEntry, "2");
    values.sendWay = SendWay::OnlySelected;
    settings.loadAll(rate);
    EXPECT_EQ(values.delaySeconds, 1);
    EXPECT_EQ(values.sendWay, SendWay::OnlySelected);
    EXPECT_EQ(rate, "5");
    EXPECT_TRUE(store.writes().empty());

    // The rate text stays whatever it was, and an empty one still becomes "5".
    std::string typed = "7";
    settings.loadRate(typed);
    EXPECT_EQ(typed, "7");
    std::string empty;
    settings.loadRate(empty);
    EXPECT_EQ(empty, "5");
}

TEST_F(SettingsTest, OneUnreadableEntryDoesNotStopTheOtherSteps) {
    store.unreadable = {"Delay"};
    store.put(kDelayEntry, "4");
    store.put(kWayEntry, "2");
    store.put(kRateEntry, "8");
    settings.loadAll(rate);
    EXPECT_EQ(values.delaySeconds, 1);
    EXPECT_EQ(values.sendWay, SendWay::Random);
    EXPECT_EQ(rate, "8");
}

TEST_F(SettingsTest, SaveWayAndDelayWritesWayThenTheDelayTextUnchanged) {
    const struct {
        std::int16_t way;
        const char* delayText;
        const char* wayText;
    } cases[] = {{0, "1", "0"}, {3, "9", "3"},           {-1, "x", "-1"},
                 {2, "", "2"},  {32767, "2.9", "32767"}, {-32768, "07", "-32768"}};
    for (const auto& c : cases) {
        FakeSettingsBackend caseStore;
        ProgramValues untouched{.sendWay = SendWay::BottomToTop, .delaySeconds = 5};
        EXPECT_TRUE(Settings(caseStore, kEnUs, untouched).saveWayAndDelay(SendWay{c.way}, c.delayText));
        EXPECT_EQ(caseStore.calls,
                  (std::vector<Call>{writeOf("Way", c.wayText), writeOf("Delay", c.delayText)}))
            << c.way;
        EXPECT_EQ(untouched.sendWay, SendWay::BottomToTop);
        EXPECT_EQ(untouched.delaySeconds, 5);
    }
}

TEST_F(SettingsTest, SaveWayAndDelayWritesBothEveryTime) {
    settings.saveWayAndDelay(SendWay::Random, "3");
    settings.saveWayAndDelay(SendWay::Random, "3");
    EXPECT_EQ(store.calls, (std::vector<Call>{writeOf("Way", "2"), writeOf("Delay", "3"), writeOf("Way", "2"),
                                              writeOf("Delay", "3")}));
}

TEST_F(SettingsTest, AFailedWriteIsReportedAndTheOtherEntriesStand) {
    store.put(kRateEntry, "abc");
    store.unwritable = {"Way"};
    EXPECT_FALSE(settings.saveWayAndDelay(SendWay::Random, "4"));
    EXPECT_EQ(store.get(kWayEntry), std::nullopt);
    EXPECT_EQ(store.get(kDelayEntry), "4");  // still written after the failed "Way"

    store.unwritable = {"Delay"};
    EXPECT_FALSE(settings.saveWayAndDelay(SendWay::BottomToTop, "6"));
    EXPECT_EQ(store.get(kWayEntry), "1");
    EXPECT_EQ(store.get(kDelayEntry), "4");

    store.unwritable = {"TxtTime"};
    EXPECT_FALSE(settings.saveRate("9"));
    EXPECT_EQ(store.get(kRateEntry), "abc");
    EXPECT_EQ(store.get(kWayEntry), "1");
    EXPECT_EQ(store.get(kDelayEntry), "4");
}

TEST_F(SettingsTest, SaveRateWritesTheTextExactly) {
    for (const char* text : {"5", "", "abc", "12345", " 1.5 ", "\xc3\xa9"}) {
        store.calls.clear();
        EXPECT_TRUE(settings.saveRate(text));
        EXPECT_EQ(store.calls, std::vector<Call>{writeOf("TxtTime", text)}) << text;
    }
}

TEST_F(SettingsTest, KeepToWindowIsOnOnlyForAStoredOne) {
    const struct {
        const char* stored;  // nullptr: no entry
        bool on;
    } cases[] = {{nullptr, false}, {"1", true},   {"0", false}, {"", false},     {" 1", false},
                 {"1 ", false},    {"01", false}, {"2", false}, {"true", false}, {"-1", false}};
    for (const auto& c : cases) {
        FakeSettingsBackend caseStore;
        if (c.stored) caseStore.put(kKeepToWindowEntry, c.stored);
        ProgramValues loaded{.keepToGameWindow = !c.on};
        Settings(caseStore, kEnUs, loaded).loadKeepToWindow();
        EXPECT_EQ(loaded.keepToGameWindow, c.on) << (c.stored ? c.stored : "missing");
    }
    EXPECT_TRUE(settings.saveKeepToWindow(true));
    EXPECT_EQ(store.get(kKeepToWindowEntry), "1");
    EXPECT_TRUE(settings.saveKeepToWindow(false));
    EXPECT_EQ(store.get(kKeepToWindowEntry), "0");
}

TEST(NumberFromTextTest, ReadsTheNumberInTheFormatThatPassedIt) {
    const struct {
        const char* text;
        const NumberFormat& format;
        std::optional<double> number;
    } cases[] = {
        {"2.5", kEnUs, 2.5},
        {"2,5", kDeDe, 2.5},
        {"2,5", kEnUs, std::nullopt},
        {"2.5", kDeDe, std::nullopt},
        {" -0,25 ", kDeDe, -0.25},
        {"+3", kDeDe, 3.0},
        {",5", kDeDe, 0.5},
        {"5,", kDeDe, 5.0},
        {"1E2", kDeDe, 100.0},
        {"2,5e-1", kDeDe, 0.25},
        {"\u22122,5", kTypographicMinus, -2.5},
        {"1e\u22122", kTypographicMinus, 0.01},
        {"", kEnUs, std::nullopt},
        {"1e400", kEnUs, HUGE_VAL},
    };
    for (const auto& c : cases) EXPECT_EQ(numberFromText(c.text, c.format), c.number) << "'" << c.text << "'";
}

}  // namespace
}  // namespace murmex
