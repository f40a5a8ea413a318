// What every real settings store must do, whatever keeps its entries: the
// cases are written once here, and each store's test file runs them over its
// store with
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, SettingsBackendContract, TheStore);
//
// A store class has, from its construction to its end, an empty store of its
// own, and gives:
//   SettingsBackend& thisRun();
//       the back end of this run of the program, the same one for the whole test;
//   std::unique_ptr<SettingsBackend> nextRun();
//       a back end made afresh over what is stored now, as the next run of
//       the program finds it;
//   std::set<std::string> entries();
//       what the store holds, found without the back end, as a person who looks
//       into it would: each entry stored where its name says, by its name, and
//       anything else under a name that begins with "?";
//   std::string storedText(const std::string& entry);
//       the text of an entry, read without the back end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "load_cases.h"
#include "settings/settings.h"

namespace murmex::testing {

// Saves the way, the delay and the rate through the given back end, then finds
// each in the store under its own name, and the next run loads them.
template <class Store>
void expectEachEntryOnItsOwnForTheNextRun(Store& store, SettingsBackend& saving) {
    ProgramValues values;
    Settings settings(saving, kEnUs, values);
    ASSERT_TRUE(settings.saveWayAndDelay(SendWay::Random, "3"));
    ASSERT_TRUE(settings.saveRate("4"));

    EXPECT_EQ(store.entries(), (std::set<std::string>{"Delay", "TxtTime", "Way"}));
    for (auto [entry, text] : {std::pair{"Delay", "3"}, {"Way", "2"}, {"TxtTime", "4"}})
        EXPECT_EQ(store.storedText(entry), text) << entry;

    ProgramValues loaded;
    std::string rate = kDefaultRate;
    const std::unique_ptr<SettingsBackend> later = store.nextRun();
    Settings(*later, kEnUs, loaded).loadAll(rate);
    EXPECT_EQ(loaded.delaySeconds, 3);
    EXPECT_EQ(loaded.sendWay, SendWay::Random);
    EXPECT_EQ(rate, "4");
}

template <class Store>
class SettingsBackendContract : public ::testing::Test {
protected:
    Store store;
};

TYPED_TEST_SUITE_P(SettingsBackendContract);

TYPED_TEST_P(SettingsBackendContract, KeepsEachEntryOnItsOwnForTheNextRun) {
    expectEachEntryOnItsOwnForTheNextRun(this->store, this->store.thisRun());
}

// The characters that INI files, QSettings' own encoding and the registry
// each treat in a way of their own.
TYPED_TEST_P(SettingsBackendContract, TextsComeBackExactly) {
    const char* texts[] = {"",     "abc",     "12345", "\xc3\xa9",    "\xf0\x9f\x98\x80",
                           " 5 ",  "a,b",     "a, b",  "@Variant(x)", "@Invalid()",
                           "x\ny", "t\tx",    "a;b",   "#c",          "\"q\"",
                           "\\",   "[Delay]", "k=v",   "%41"};
    for (const char* text : texts) {
        ASSERT_TRUE(this->store.thisRun().write("TxtTime", "TxtTime", "TxtTime", text)) << text;
        EXPECT_EQ(this->store.nextRun()->read("TxtTime", "TxtTime", "TxtTime"), text);
    }
}

TYPED_TEST_P(SettingsBackendContract, RateSurvivesFromOneRunToTheNext) {
    const struct {
        const char* saved;
        const char* loaded;
    } cases[] = {{"", "5"},    {"abc", "abc"}, {"12345", "12345"}, {"\xc3\xa9", "\xc3\xa9"},
                 {" 3", " 3"}, {"1.5", "1.5"}};
    ProgramValues values;
    for (const auto& c : cases) {
        ASSERT_TRUE(Settings(this->store.thisRun(), kEnUs, values).saveRate(c.saved));
        const std::unique_ptr<SettingsBackend> later = this->store.nextRun();
        std::string loaded = kDefaultRate;
        Settings(*later, kEnUs, values).loadAll(loaded);
        EXPECT_EQ(loaded, c.loaded) << "'" << c.saved << "'";
    }
}

TYPED_TEST_P(SettingsBackendContract, ConvertsStoredDelayAndWay) {
    for (const LoadTable& table : kLoadTables) {
        for (const LoadCase& c : table.cases) {
            TypeParam caseStore;
            if (c.stored) {
                ASSERT_TRUE(caseStore.thisRun().write("Delay", "Delay", "Delay", c.stored));
                ASSERT_TRUE(caseStore.thisRun().write("Way", "Way", "Way", c.stored));
            }
            expectLoads(*caseStore.nextRun(), table, c);
        }
    }
}

TYPED_TEST_P(SettingsBackendContract, FirstStartLeavesTheStoreEmptyUntilTheRateIsSaved) {
    ProgramValues values;
    std::string rate = kDefaultRate;
    Settings settings(this->store.thisRun(), kEnUs, values);
    settings.loadAll(rate);
    EXPECT_EQ(values.delaySeconds, 1);
    EXPECT_EQ(values.sendWay, SendWay::TopToBottom);
    EXPECT_EQ(rate, "5");
    EXPECT_EQ(this->store.entries(), std::set<std::string>{}) << "no entry is written before the first exit";

    ASSERT_TRUE(settings.saveRate(rate));
    EXPECT_EQ(this->store.entries(), std::set<std::string>{"TxtTime"});
    EXPECT_EQ(this->store.thisRun().read("TxtTime", "TxtTime", "TxtTime"), "5");
}

REGISTER_TYPED_TEST_SUITE_P(SettingsBackendContract, KeepsEachEntryOnItsOwnForTheNextRun,
                            TextsComeBackExactly, RateSurvivesFromOneRunToTheNext, ConvertsStoredDelayAndWay,
                            FirstStartLeavesTheStoreEmptyUntilTheRateIsSaved);

}  // namespace murmex::testing
