// Key strings and what a text field receives for each: one table for every
// test that types, so that a case added here is typed on the recording
// layout, into a terminal on X11 and into an EDIT control on Win32.
//
// `typed` is the field's text before the Enter that closes every message;
// each test adds that Enter itself. An Enter inside a message is written
// "\n" here, and a test whose field keeps another line break (the EDIT
// control's CR LF) turns it into that.
#pragma once

namespace murmex::testing {

struct KeyStringCase {
    const char* keys;
    const char* typed;
    bool literal = false;  // malformed, so the message is typed as it is written
};

// Typed alike on the US and the German layout.
inline constexpr KeyStringCase kKeyStringCases[] = {
    {"glow1:wave:hello", "glow1:wave:hello"},
    {"Hello, World!", "Hello, World!"},
    {"[PvP] go", "[PvP] go"},
    // Every printable ASCII character once, those with a meaning in braces.
    {" !\"#${%}&'{(}{)}*{+},-./"
     "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]{^}_`abcdefghijklmnopqrstuvwxyz{{}|{}}{~}",
     " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"},
    {"{%}{^}{+}{(}{)}{{}{}}{~}{[}{]}", "%^+(){}~[]"},
    {"2{+}2=4", "2+2=4"},
    {"{} 2}", "}}"},

    // Characters beyond ASCII, most of them missing from the US layout.
    {"café €", "café €"},
    {"ẞ straße €€ 日本語 𝄞 😀", "ẞ straße €€ 日本語 𝄞 😀"},
    // More characters missing from the US layout than there are spare keys.
    {"Grüße aus Köln: déjà vu, 20€ für ÉCOLE, ÜBER Straße, niño ÀÖ ñé€ß!",
     "Grüße aus Köln: déjà vu, 20€ für ÉCOLE, ÜBER Straße, niño ÀÖ ñé€ß!"},
    {"{é 2}", "éé"},
    {"@{@ 3}", "@@@@"},

    // Modifiers and groups.
    {"+a", "A"},
    {"+ab", "Ab"},
    {"+(ab)c", "ABc"},
    // Shift on a character the layout lacks types its upper case, as a key
    // that has both cases would.
    {"+(café) zZ", "CAFÉ zZ"},
    {"+(жук) +ы Ж", "ЖУК Ы Ж"},
    {"+1", "!"},
    {"lol (jk)", "lol jk"},
    {"((( deep )))", " deep "},
    {"100%", "100"},

    // Counts, Enter and Tab.
    {"{a 3}", "aaa"},
    {"{a 0003}", "aaa"},
    {"a~b", "a\nb"},
    {"{ENTER 0}", ""},
    {"{enter}", "\n"},
    {"{Enter}", "\n"},
    {"x{ENTER  2}y", "x\n\ny"},
    {"two\nlines", "two\nlines"},
    {"a{TAB}b", "a\tb"},
    {"tab\there", "tab\there"},

    {"hi :)", "hi :)", true},
    {"meet at {bank}", "meet at {bank}", true},
    {"C++", "C++", true},
    {"}", "}", true},
    {"50% off (today", "50% off (today", true},
};

// What Shift does to a key that is not a letter differs between layouts.
struct LayoutKeyStringCase {
    const char* keys;
    const char* us;
    const char* german;
};

inline constexpr LayoutKeyStringCase kLayoutKeyStringCases[] = {
    {"2+2=4", "2@=4", "2\"=4"},
};

}  // namespace murmex::testing
