#include "core/keystrings.h"

#include <gtest/gtest.h>

#include "core/planner.h"
#include "keystring_cases.h"
#include "recording/recording_key_output.h"

namespace murmex {
namespace {

using E = KeyEvent;
using M = Modifier;
using testing::KeyStringCase;
using testing::kKeyStringCases;
using testing::kLayoutKeyStringCases;
using testing::LayoutKeyStringCase;

// What a US text field receives for one message, without the closing Enter.
std::string typedOnUs(const std::string& message, bool* literal = nullptr) {
    MessageKeys keys = messageKeyEvents(message);
    if (literal) *literal = keys.literal;
    FakeLayout layout = FakeLayout::us();
    std::string typed = simulateTyping(planKeys(keys.events, layout, {}), layout);
    EXPECT_FALSE(typed.empty());
    EXPECT_EQ(typed.back(), '\n') << "every message ends with Enter";
    if (!typed.empty()) typed.pop_back();
    return typed;
}

TEST(KeyStringTest, TypesWhatATextFieldShouldReceive) {
    auto check = [](const char* keys, const char* typed, bool literal) {
        bool typedLiterally = false;
        EXPECT_EQ(typedOnUs(keys, &typedLiterally), typed) << keys;
        EXPECT_EQ(typedLiterally, literal) << keys;
    };
    for (const KeyStringCase& c : kKeyStringCases) check(c.keys, c.typed, c.literal);
    for (const LayoutKeyStringCase& c : kLayoutKeyStringCases) check(c.keys, c.us, false);
    // Keys that are not text, by the names the recording layout gives them; a
    // real field acts on them instead.
    const KeyStringCase notText[] = {
        {"{LEFT 2}", "<LEFT><LEFT>"},
        {"^a", "<^a>"},
        {"%(fe)", "<%f><%e>"},
    };
    for (const KeyStringCase& c : notText) check(c.keys, c.typed, c.literal);
}

TEST(KeyStringTest, RejectsMalformedStrings) {
    const char* malformed[] = {
        "}",         "{a}}",      "{",          "abc{",       "{ENTER",    "{ENTER ",
        "{ENTER 12", "{ENTER x}", "{ENTER 3 }", "{ENTER -1}", "{a b}",     "{PG UP}",
        "{FOO}",     "{}",        "{ }",        "{{ENTER}}",  "{a 1001}",  "{a 99999999999999999999}",
        "++a",       "C++",       "+(a+b)",     "^(a^b)",     "%%",        "((((a))))",
        ")",         "(a",        "a)b",        "{SPACE}",    "{WIN}",     "{F17}",
        "{F0}",      "{ab}",      "{}a",        "hi :)",      "{ENTER\t}", "{ 3}",
        "{}x{}}",    "{}a}",
    };
    for (const char* text : malformed) {
        ParsedKeyString parsed = parseKeyString(text);
        EXPECT_FALSE(parsed.ok()) << text;
        EXPECT_TRUE(parsed.events.empty()) << text << ": nothing of a malformed string is typed";
    }
    EXPECT_TRUE(parseKeyString("{a 1000}").ok());
    EXPECT_TRUE(parseKeyString("+^%a").ok());
    EXPECT_TRUE(parseKeyString("((()))").ok());
    EXPECT_TRUE(parseKeyString("+(a)+(b)").ok());
}

TEST(KeyStringTest, HoldsAndReleasesModifiersInTheDocumentedOrder) {
    const struct {
        const char* keys;
        std::vector<KeyEvent> events;
    } cases[] = {
        {"+(a^bc)",
         {E::down(M::Shift), E::character('a'), E::down(M::Ctrl), E::character('b'), E::up(M::Ctrl),
          E::character('c'), E::up(M::Shift)}},
        // Pressed in the written order, released Shift, Ctrl, Alt.
        {"%^+a",
         {E::down(M::Alt), E::down(M::Ctrl), E::down(M::Shift), E::character('a'), E::up(M::Shift),
          E::up(M::Ctrl), E::up(M::Alt)}},
        // ~ does not use up the pending Shift.
        {"+~a", {E::down(M::Shift), E::press(NamedKey::Enter), E::character('a'), E::up(M::Shift)}},
        // A modifier left at the end is pressed and released.
        {"1%", {E::character('1'), E::down(M::Alt), E::up(M::Alt)}},
        // A count of 0 presses nothing but still uses the modifier up.
        {"+{a 0}b", {E::down(M::Shift), E::up(M::Shift), E::character('b')}},
        {"^{LEFT 2}", {E::down(M::Ctrl), E::press(NamedKey::Left), E::press(NamedKey::Left), E::up(M::Ctrl)}},
        {"{+ 2}", {E::press(NamedKey::Add), E::press(NamedKey::Add)}},
        // A modifier pending at the end of a group is released there, before the group's own.
        {"+(a^)b",
         {E::down(M::Shift), E::character('a'), E::down(M::Ctrl), E::up(M::Ctrl), E::up(M::Shift),
          E::character('b')}},
        {"{F12}{f16}{Bksp}{ESC}",
         {E::press(NamedKey::F12), E::press(NamedKey::F16), E::press(NamedKey::Backspace),
          E::press(NamedKey::Escape)}},
    };
    for (const auto& c : cases) {
        ParsedKeyString parsed = parseKeyString(c.keys);
        ASSERT_TRUE(parsed.ok()) << c.keys << ": " << parsed.error->message;
        EXPECT_EQ(parsed.events, c.events) << c.keys;
    }
}

TEST(KeyStringTest, EnterAfterAMessageIsNeverReachedByItsModifiers) {
    // "a+" ends with a Shift tap; the Enter that follows is a plain Enter.
    MessageKeys keys = messageKeyEvents("a+");
    EXPECT_FALSE(keys.literal);
    EXPECT_EQ(keys.events, (std::vector<KeyEvent>{E::character('a'), E::down(M::Shift), E::up(M::Shift),
                                                  E::press(NamedKey::Enter)}));
}

TEST(KeyStringTest, EveryNamedKeyIsKnownByItsNameInAnyCase) {
    const char* names[] = {"ENTER",   "TAB",        "ESC",      "ESCAPE", "HOME",      "END",
                           "LEFT",    "RIGHT",      "UP",       "DOWN",   "PGUP",      "PGDN",
                           "NUMLOCK", "SCROLLLOCK", "PRTSC",    "BREAK",  "BACKSPACE", "BKSP",
                           "BS",      "CLEAR",      "CAPSLOCK", "INS",    "INSERT",    "DEL",
                           "DELETE",  "HELP",       "MULTIPLY", "ADD",    "SUBTRACT",  "DIVIDE"};
    for (const char* name : names) {
        std::string lower(name);
        for (char& ch : lower) ch = static_cast<char>(ch - 'A' + 'a');
        EXPECT_TRUE(namedKeyFromName(name)) << name;
        EXPECT_EQ(namedKeyFromName(name), namedKeyFromName(lower)) << name;
    }
    for (int f = 1; f <= 16; ++f) EXPECT_TRUE(namedKeyFromName("F" + std::to_string(f))) << f;
}

}  // namespace
}  // namespace murmex
