#include "core/held_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace murmex {
namespace {

using K = Step::Kind;

// Each stream is taken in step by step: which steps fit what was held, and
// what is held after them.
TEST(HeldKeysTest, TakesInWhatFitsAndRefusesTheRestUnchanged) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::vector<bool> fits;
        std::vector<KeyCode> down;
        std::vector<KeyCode> bound;
    } cases[] = {
        {"a key pressed and let go", {{K::Down, 5}, {K::Up, 5}}, {true, true}, {}, {}},
        {"pressed twice", {{K::Down, 5}, {K::Down, 5}}, {true, false}, {5}, {}},
        {"let go unpressed", {{K::Up, 5}, {K::Down, 6}}, {false, true}, {6}, {}},
        {"let go twice", {{K::Down, 5}, {K::Up, 5}, {K::Up, 5}}, {true, true, false}, {}, {}},
        {"held in any order", {{K::Down, 9}, {K::Down, 2}, {K::Down, 7}}, {true, true, true}, {2, 7, 9}, {}},
        {"a spare key bound anew stays bound once",
         {{K::Bind, 230, 'x'}, {K::Bind, 230, 'y'}, {K::Unbind, 230}, {K::Unbind, 230}},
         {true, true, true, false},
         {},
         {}},
        {"given back unbound", {{K::Unbind, 231}, {K::Bind, 230, 'x'}}, {false, true}, {}, {230}},
        {"a character pressed twice",
         {{K::UnicodeDown, 0, 'x'}, {K::UnicodeDown, 0, 'x'}},
         {true, false},
         {},
         {}},
        {"a character is no key", {{K::UnicodeDown, 0, 5}, {K::Up, 5}}, {true, false}, {}, {}},
        {"a wait changes nothing", {{K::Down, 5}, {K::Wait, 0, 0, 60}}, {true, true}, {5}, {}},
    };
    for (const auto& c : cases) {
        HeldKeys held;
        std::vector<bool> fits;
        for (const Step& s : c.steps) fits.push_back(held.takeIn(s));
        EXPECT_EQ(fits, c.fits) << c.what;
        EXPECT_EQ(held.keysDown(), c.down) << c.what;
        EXPECT_EQ(held.keysBound(), c.bound) << c.what;
    }
}

TEST(HeldKeysTest, KeepsTrackOfMoreKeysThanItHoldsInPlace) {
    // Past the first sixteen the keys live elsewhere: letting go of one of
    // the first must not lose one of the later ones.
    HeldKeys held;
    std::vector<KeyCode> all;
    for (KeyCode key = 100; key < 140; ++key) {
        ASSERT_TRUE(held.takeIn({K::Down, key}));
        all.push_back(key);
    }
    EXPECT_EQ(held.keysDown(), all);
    for (KeyCode key : {100u, 139u, 115u, 116u, 120u}) {
        ASSERT_TRUE(held.takeIn({K::Up, key}));
        std::erase(all, key);
        EXPECT_FALSE(held.isDown(key));
    }
    for (KeyCode key : all) EXPECT_TRUE(held.isDown(key)) << key;
    EXPECT_EQ(held.keysDown(), all);
    for (KeyCode key : all) ASSERT_TRUE(held.takeIn({K::Up, key}));
    EXPECT_TRUE(held.empty());
    for (KeyCode key = 100; key < 140; ++key) EXPECT_FALSE(held.isDown(key)) << key;
}

TEST(HeldKeysTest, GivesTheStepsThatLetGoOfEverything) {
    HeldKeys held;
    EXPECT_TRUE(held.empty());
    EXPECT_TRUE(held.releases().empty());
    EXPECT_TRUE(held.giveBacks().empty());
    for (const Step& s : std::vector<Step>{{K::Bind, 231, 'y'},
                                           {K::Bind, 230, 'x'},
                                           {K::Down, 50},
                                           {K::Down, 230},
                                           {K::UnicodeDown, 0, 0xDC00},
                                           {K::UnicodeDown, 0, 0xD800},
                                           {K::Down, 40}})
        ASSERT_TRUE(held.takeIn(s));
    EXPECT_FALSE(held.empty());
    EXPECT_TRUE(held.anyBound());
    EXPECT_TRUE(held.isUnicodeDown(0xD800));
    EXPECT_TRUE(held.isBound(231));
    // The characters first, then the keys, each in order of its code.
    EXPECT_EQ(held.releases(3), (std::vector<Step>{{K::UnicodeUp, 0, 0xD800, 3},
                                                   {K::UnicodeUp, 0, 0xDC00, 3},
                                                   {K::Up, 40, 0, 3},
                                                   {K::Up, 50, 0, 3},
                                                   {K::Up, 230, 0, 3}}));
    EXPECT_EQ(held.giveBacks(), (std::vector<Step>{{K::Unbind, 230}, {K::Unbind, 231}}));

    // Taken in, they leave nothing held.
    HeldKeys after = held;
    for (const Step& s : held.releases()) EXPECT_TRUE(after.takeIn(s));
    for (const Step& s : held.giveBacks()) EXPECT_TRUE(after.takeIn(s));
    EXPECT_TRUE(after.empty());

    held.clear();
    EXPECT_TRUE(held.empty());
    EXPECT_FALSE(held.anyBound());
}

}  // namespace
}  // namespace murmex
