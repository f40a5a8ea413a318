// What a stored "Delay" or "Way" text loads as, for the fake store and for the
// real one alike. The values start at 0, as they are before start-up, so a text
// that does not convert leaves 0.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "core/ports.h"
#include "send_way_print.h"
#include "settings/settings.h"

namespace murmex::testing {

struct LoadCase {
    const char* stored;  // nullptr: no entry
    std::int16_t delay;
    std::int16_t way;
};

inline std::ostream& operator<<(std::ostream& os, const LoadCase& c) {
    return os << (c.stored ? "'" + std::string(c.stored) + "'" : std::string("missing"));
}

inline const NumberFormat kEnUs{".", "+", "-", "e"};
inline const NumberFormat kDeDe{",", "+", "-", "e"};
// A format whose minus sign is not ASCII, as some locales have.
inline const NumberFormat kTypographicMinus{",", "+", "\u2212", "e"};

inline const LoadCase kEnUsCases[] = {
    {nullptr, 1, 0},
    {"", 1, 0},
    {"0", 0, 0},
    {"3", 3, 3},
    {"9", 9, 9},
    {"7", 7, 7},  // outside 0 to 3, taken as it is
    {"2.9", 2, 3},
    {"-0.5", -1, 0},
    {"1.5", 1, 2},
    {"2.5", 2, 2},
    {"3.5", 3, 4},
    {"abc", 0, 0},  // not a number: 0, not the first-start 1
    {"   ", 0, 0},  // blank is not empty
    {" 4 ", 4, 4},
    {"1e1", 10, 10},
    {"2,5", 0, 0},  // the comma is no decimal separator here
    {"70000", 0, 0},
    {"32767", 32767, 32767},
    {"32767.5", 32767, 0},  // rounds to 32768
    {"-32768", -32768, -32768},
    {"-32768.5", 0, -32768},  // floors to -32769; rounds to the even -32768
    {"-32769", 0, 0},
    {"1e400", 0, 0},
    {"0x10", 0, 0},
};

inline const LoadCase kDeDeCases[] = {
    {nullptr, 1, 0}, {"2,5", 2, 2},     {"2,9", 2, 3}, {"-0,5", -1, 0},
    {"3,5", 3, 4},   {"2,5e1", 25, 25}, {"2.5", 0, 0}, {"abc", 0, 0},
};

inline const LoadCase kTypographicMinusCases[] = {
    {"\u22121,5", -2, -2},
    {"-1,5", -2, -2},
    {"\u2212", 0, 0},
};

// Each table with the number format it is read in.
struct LoadTable {
    const char* name;
    const NumberFormat& format;
    std::span<const LoadCase> cases;
};

inline const LoadTable kLoadTables[] = {{"en_US", kEnUs, kEnUsCases},
                                        {"de_DE", kDeDe, kDeDeCases},
                                        {"typographic minus", kTypographicMinus, kTypographicMinusCases}};

// Loads the delay and the way from a store that holds the case's text (or
// nothing) and checks what they become.
inline void expectLoads(SettingsBackend& store, const LoadTable& table, const LoadCase& c) {
    ProgramValues loaded;
    std::string rate = kDefaultRate;
    Settings(store, table.format, loaded).loadAll(rate);
    EXPECT_EQ(loaded.delaySeconds, c.delay) << table.name << " Delay " << c;
    EXPECT_EQ(loaded.sendWay, SendWay{c.way}) << table.name << " Way " << c;
}

}  // namespace murmex::testing
