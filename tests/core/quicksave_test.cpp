#include "core/quicksave.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "fakes.h"

namespace murmex {
namespace {

using namespace std::string_literals;
using Messages = std::vector<std::string>;
using testing::FakeList;
using testing::FakeMessageBox;

// Shows bytes with everything outside printable ASCII as \xNN, so that a
// failure says which byte differs.
std::string escaped(std::string_view bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 0xF];
        }
    }
    return out;
}

std::string escaped(const Messages& messages) {
    std::string out = "{";
    for (const std::string& m : messages) out += " \"" + escaped(m) + "\"";
    return out + " }";
}

// A UTF-16 file: its byte-order mark, then the code units in that byte order.
std::string utf16File(std::u16string_view units, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : units) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

std::u16string ascii16(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

const CodePage& cp1252 = windows1252();

// ---------------------------------------------------------------------------
// Windows-1252

TEST(Windows1252Test, DecodesTheHighBlockAndLatin1) {
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {0x41, "A"},        {0x80, "\u20AC"},   {0x82, "\u201A"},   {0x85, "\u2026"}, {0x8A, "\u0160"},
        {0x8C, "\u0152"},   {0x91, "\u2018"},   {0x96, "\u2013"},   {0x99, "\u2122"}, {0x9F, "\u0178"},
        {0x81, "\xC2\x81"}, {0x8D, "\xC2\x8D"}, {0x8F, "\xC2\x8F"},  // undefined in 1252:
        {0x90, "\xC2\x90"}, {0x9D, "\xC2\x9D"},                      // the C1 control
        {0xA0, "\u00A0"},   {0xDF, "\u00DF"},   {0xE9, "\u00E9"},   {0xFF, "\u00FF"},
    };
    for (const Case& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(cp1252.toUtf8(byte), c.utf8) << escaped(byte);
        EXPECT_EQ(cp1252.fromUtf8(c.utf8), byte) << escaped(byte);
    }
}

TEST(Windows1252Test, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = cp1252.toUtf8(all);
    EXPECT_TRUE(isValidUtf8(utf8));
    EXPECT_EQ(cp1252.fromUtf8(utf8), all);
}

TEST(Windows1252Test, RefusesWhatItCannotHoldExactly) {
    const char* cases[] = {
        "\u65E5",      // 日
        "\U0001D11E",  // 𝄞, beyond the BMP
        "\u1E9E",      // ẞ (only the small ß is in 1252)
        "\xC2\x80",    // U+0080: byte 0x80 is the euro sign, not this control
        "\u0100",      // Ā, no best-fit "A"
        "ok \xFF",     // not UTF-8 at all
    };
    for (const char* c : cases) EXPECT_EQ(cp1252.fromUtf8(c), std::nullopt) << escaped(c);
}

// ---------------------------------------------------------------------------
// Writing the file

TEST(EncodeQuickSaveTest, WritesTheExactBytes) {
    struct Case {
        const char* name;
        Messages messages;
        std::string bytes;
    };
    const Case cases[] = {
        {"three lines in list order, prefixes and blanks kept",
         {"first", "glow1:wave:hello", "  padded  "},
         "first\r\nglow1:wave:hello\r\n  padded  \r\n"},
        {"empty list", {}, ""},
        {"1252 characters as single bytes", {"\u00E9", "\u20AC", "\u00DF"}, "\xE9\r\n\x80\r\n\xDF\r\n"},
        {"a character outside 1252 makes the whole file UTF-8",
         {"\u00E9", "\u65E5\u672C", "\U0001D11E", "\u1E9E"},
         "\xC3\xA9\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n\xF0\x9D\x84\x9E\r\n\xE1\xBA\x9E\r\n"},
        // In 1252 these would be C3 A9, which reads back as UTF-8 "é".
        {"1252 bytes that would read as UTF-8", {"\u00C3\u00A9"}, "\xC3\x83\xC2\xA9\r\n"},
        {"invalid UTF-8 in a message", {"a\xFF", "\u65E5"}, "a\xEF\xBF\xBD\r\n\xE6\x97\xA5\r\n"},
        // In 1252 these would be FF FE and FE FF, which read back as UTF-16.
        {"1252 bytes that would read as UTF-16 LE", {"\u00FF\u00FEx"}, "\xC3\xBF\xC3\xBEx\r\n"},
        {"1252 bytes that would read as UTF-16 BE", {"\u00FE\u00FF", "a"}, "\xC3\xBE\xC3\xBF\r\na\r\n"},
        {"the same bytes later in the file are 1252", {"a", "\u00FF\u00FE"}, "a\r\n\xFF\xFE\r\n"},
        {"CR and LF inside a message are written as they are", {"a\rb\nc"}, "a\rb\nc\r\n"},
        // The reader drops one byte-order mark, and only at the start.
        {"a first message that begins with U+FEFF gets a byte-order mark before it",
         {"\uFEFFhi", "\uFEFF\xFF"},
         "\xEF\xBB\xBF\xEF\xBB\xBFhi\r\n\xEF\xBB\xBF\xEF\xBF\xBD\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escaped(encodeQuickSave(c.messages, cp1252)), escaped(c.bytes)) << c.name;
}

// ---------------------------------------------------------------------------
// Reading the file

TEST(DecodeQuickSaveTest, FollowsTheReadingRules) {
    struct Case {
        const char* name;
        std::string bytes;
        Messages messages;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"blank lines are skipped", "a\r\n\r\n   \r\nb\r\n", {"a", "b"}},
        {"only line ends", "\r\n\r\n", {}},
        {"last line without CR LF", "a\r\nb", {"a", "b"}},
        {"leading and trailing blanks are kept", "  a b  \r\n", {"  a b  "}},
        {"a tab is not a blank", "\t\r\n", {"\t"}},
        {"a no-break space is not a blank", "\xA0\r\n", {"\u00A0"}},
        {"1252 bytes", "\xE9\r\n\x80\r\n\xDF\r\n", {"\u00E9", "\u20AC", "\u00DF"}},
        {"undefined 1252 bytes", "\x81\x8D\x8F\x90\x9D", {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}},
        {"valid UTF-8 with non-ASCII is read as UTF-8",
         "caf\xC3\xA9\r\n\xE6\x97\xA5\r\n",
         {"caf\u00E9", "\u65E5"}},
        {"one invalid byte makes the whole file 1252",
         "caf\xC3\xA9\r\n\xE9\r\n",
         {"caf\u00C3\u00A9", "\u00E9"}},
        {"an overlong form is not UTF-8", "\xC0\xAF", {"\u00C0\u00AF"}},
        {"an encoded surrogate is not UTF-8", "\xED\xA0\x80", {"\u00ED\u00A0\u20AC"}},
        {"a sequence cut by the line end is not UTF-8", "\xE2\x82\r\n\xAC", {"\u00E2\u201A", "\u00AC"}},
        {"a UTF-8 byte-order mark is dropped", "\xEF\xBB\xBFx\r\n\u00E9", {"x", "\u00E9"}},
        {"NUL bytes are removed, the other lines kept", "a\r\nb\0c\r\n\0\0\r\n \0 \r\nd"s, {"a", "bc", "d"}},
        {"NUL bytes in a UTF-8 file", "\0\xE6\x97\xA5\r\nx"s, {"\u65E5", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escaped(decodeQuickSave(c.bytes, cp1252)), escaped(c.messages)) << c.name;
}

// The same two messages in every form of file, between every mixture of line
// ends: CR LF, LF alone and CR alone each end a line, and the empty lines that
// mixtures leave between them are skipped as blank.
TEST(DecodeQuickSaveTest, CrLfAndLoneCrAndLoneLfEachEndALine) {
    const std::string ends[] = {"\r\n",   "\n",       "\r",   "\r\r\n", "\n\r",
                                "\n\r\n", "\r\n\r\n", "\n\n", "\r\r",   "\r\0\n"s};
    // Lines both shorter and longer than the reader looks ahead byte by byte.
    const std::string longer(100, '-');
    const std::u16string longer16 = ascii16(longer);
    const Messages messages = {"caf\u00E9 1", longer, "two"};
    for (const std::string& end : ends) {
        const std::u16string end16 = ascii16(end);
        const struct {
            const char* name;
            std::string bytes;
        } forms[] = {
            {"1252", end + "caf\xE9 1" + end + longer + end + "two" + end},
            {"UTF-8", end + "caf\xC3\xA9 1" + end + longer + end + "two" + end},
            {"UTF-16 LE",
             utf16File(end16 + u"caf\u00E9 1" + end16 + longer16 + end16 + u"two" + end16, false)},
            {"UTF-16 BE", utf16File(end16 + u"caf\u00E9 1" + end16 + longer16 + end16 + u"two", true)},
        };
        for (const auto& form : forms)
            EXPECT_EQ(escaped(decodeQuickSave(form.bytes, cp1252)), escaped(messages))
                << form.name << " with line end " << escaped(end);
    }
    // What the list held with line breaks inside comes back as one message a line.
    EXPECT_EQ(decodeQuickSave(encodeQuickSave({"a\rb\nc", "d\r\ne"}, cp1252), cp1252),
              (Messages{"a", "b", "c", "d", "e"}));
}

TEST(DecodeQuickSaveTest, ReadsUtf16ByItsByteOrderMark) {
    struct Case {
        const char* name;
        std::u16string units;
        Messages messages;
    };
    const Case cases[] = {
        {"characters of every length",
         u"a\u00E9\u20AC\u65E5\U0001D11E\r\nb",
         {"a\u00E9\u20AC\u65E5\U0001D11E", "b"}},
        {"NUL characters removed, blank lines skipped",
         {u'a', 0, u'b', u'\r', u'\n', u' ', u' ', u'\r', u'\n', 0, u'\n', u'c'},
         {"ab", "c"}},
        {"only the byte-order mark", u"", {}},
        {"a lone high surrogate", {0xD834, u'a'}, {"\uFFFDa"}},
        {"a lone low surrogate", {u'a', 0xDD1E}, {"a\uFFFD"}},
        {"two high surrogates, then a low one", {0xD834, 0xD834, 0xDD1E}, {"\uFFFD\U0001D11E"}},
        {"a pair the wrong way round", {0xDD1E, 0xD834}, {"\uFFFD\uFFFD"}},
        {"a high surrogate cut by the line end", {0xD834, u'\r', u'\n', u'b'}, {"\uFFFD", "b"}},
        {"a high surrogate last in the file", {u'a', 0xD834}, {"a\uFFFD"}},
    };
    for (const Case& c : cases) {
        for (const bool bigEndian : {false, true}) {
            EXPECT_EQ(escaped(decodeQuickSave(utf16File(c.units, bigEndian), cp1252)), escaped(c.messages))
                << c.name << (bigEndian ? " (BE)" : " (LE)");
        }
    }
}

TEST(DecodeQuickSaveTest, AnOddByteAtTheEndOfUtf16IsOneReplacementCharacter) {
    EXPECT_EQ(decodeQuickSave("\xFF\xFE"
                              "a\0"
                              "\x62"s,
                              cp1252),
              (Messages{"a\uFFFD"}));
    EXPECT_EQ(decodeQuickSave("\xFE\xFF"
                              "\0a"
                              "\r"s,
                              cp1252),
              (Messages{"a\uFFFD"}));
    EXPECT_EQ(decodeQuickSave("\xFF\xFE"
                              "\n"s,
                              cp1252),
              (Messages{"\uFFFD"}));
}

TEST(QuickSaveRoundTripTest, AUtf16FileIsSavedInTheUsualFormAndReadsBackTheSame) {
    const struct {
        std::u16string units;
        Messages messages;
        std::string saved;
    } cases[] = {
        {u"caf\u00E9 \u20AC5\r\nhi",
         {"caf\u00E9 \u20AC5", "hi"},
         "caf\xE9 \x80"
         "5\r\nhi\r\n"},
        {u"\u65E5\u672C\nx", {"\u65E5\u672C", "x"}, "\xE6\x97\xA5\xE6\x9C\xAC\r\nx\r\n"},
    };
    for (const auto& c : cases) {
        for (const bool bigEndian : {false, true}) {
            const Messages loaded = decodeQuickSave(utf16File(c.units, bigEndian), cp1252);
            EXPECT_EQ(escaped(loaded), escaped(c.messages));
            const std::string saved = encodeQuickSave(loaded, cp1252);
            EXPECT_EQ(escaped(saved), escaped(c.saved));
            EXPECT_EQ(escaped(decodeQuickSave(saved, cp1252)), escaped(c.messages));
        }
    }
}

TEST(QuickSaveRoundTripTest, GivesBackTheSameMessages) {
    const Messages lists[] = {
        {"glow1:wave:hello", "red:shake:buying gf 2k", "  spaced out  "},
        {"\u00E9", "\u20AC", "\u00DF", "\u201Cquoted\u201D \u2026"},
        {"\u65E5\u672C", "\U0001D11E", "\u1E9E", "\u00E9"},
        {"\u00EF\u00BB\u00BF first, as 1252 would write a byte-order mark", "\u00C3\u00A9"},
        {"\u00FF\u00FE first, as 1252 would write a UTF-16 one", "\t"},
        {"\u00FE\u00FF", "x"},
        {"\uFEFF first", "\uFEFF"},
    };
    for (const Messages& messages : lists)
        EXPECT_EQ(escaped(decodeQuickSave(encodeQuickSave(messages, cp1252), cp1252)), escaped(messages));
}

TEST(QuickSaveRoundTripTest, EveryCharacterOf1252TakesOneByte) {
    Messages messages;
    for (int b = 1; b < 256; ++b) {
        if (b == '\r' || b == '\n' || b == ' ') continue;
        messages.push_back(cp1252.toUtf8(std::string(1, static_cast<char>(b))));
    }
    const std::string bytes = encodeQuickSave(messages, cp1252);
    EXPECT_EQ(bytes.size(), messages.size() * 3);
    EXPECT_EQ(decodeQuickSave(bytes, cp1252), messages);
}

// ---------------------------------------------------------------------------
// The two commands

class FakeFileStore final : public FileStore {
public:
    std::optional<std::string> read() override {
        ++reads;
        return content;
    }
    bool replace(std::string_view bytes) override {
        if (!writable) return false;
        content = std::string(bytes);
        return true;
    }
    std::optional<std::string> content;  // nullopt: no file
    bool writable = true;
    int reads = 0;
};

TEST(QuickSaveCommandTest, WritesTheWholeListAndChangesNothingElse) {
    FakeList list({"first", "glow1:wave:hello", "\u00E9"});
    list.current = 1;
    FakeFileStore file;
    file.content = "an older and much longer list\r\n";
    FakeMessageBox box;

    quickSave(list, file, box);

    EXPECT_EQ(file.content, "first\r\nglow1:wave:hello\r\n\xE9\r\n");
    EXPECT_TRUE(box.shown.empty());
    EXPECT_EQ(list.items, (Messages{"first", "glow1:wave:hello", "\u00E9"}));
    EXPECT_EQ(list.current, 1);
}

TEST(QuickSaveCommandTest, AFailedSaveSaysSoAndLeavesTheFile) {
    FakeList list({"new"});
    FakeFileStore file;
    file.content = "old\r\n";
    file.writable = false;
    FakeMessageBox box;

    quickSave(list, file, box);

    EXPECT_EQ(box.shown, (Messages{"Error Saving File!"}));
    EXPECT_EQ(file.content, "old\r\n");
    EXPECT_EQ(list.items, (Messages{"new"}));
}

TEST(LoadQuickSaveCommandTest, AppendsAfterTheListEachTimeAndKeepsTheCurrentItem) {
    FakeList list({"mine", "also mine"});
    list.current = 0;
    FakeFileStore file;
    file.content = "a\r\n\r\nb\r\n";
    FakeMessageBox box;

    loadQuickSave(list, file, box);
    loadQuickSave(list, file, box);

    EXPECT_EQ(list.items, (Messages{"mine", "also mine", "a", "b", "a", "b"}));
    EXPECT_EQ(list.current, 0);
    EXPECT_TRUE(box.shown.empty());
}

TEST(LoadQuickSaveCommandTest, AMissingFileSaysSoAndAddsNothing) {
    FakeList list({"mine"});
    list.current = 0;
    FakeFileStore file;
    FakeMessageBox box;

    loadQuickSave(list, file, box);

    EXPECT_EQ(box.shown, (Messages{"Error Opening File!"}));
    EXPECT_EQ(list.items, (Messages{"mine"}));
    EXPECT_EQ(list.current, 0);
}

TEST(LoadQuickSaveCommandTest, AnEmptyFileAddsNothingAndSaysNothing) {
    FakeList list({"mine"});
    FakeFileStore file;
    file.content = "";
    FakeMessageBox box;

    loadQuickSave(list, file, box);

    EXPECT_EQ(file.reads, 1);
    EXPECT_TRUE(box.shown.empty());
    EXPECT_EQ(list.items, (Messages{"mine"}));
}

// ---------------------------------------------------------------------------
// Another code page

// A code page of its own, as the Windows build has one: only 0xFF is above
// ASCII, and it is Omega.
class OmegaCodePage final : public CodePage {
public:
    std::optional<std::string> fromUtf8(std::string_view utf8) const override {
        std::string out;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            if (utf8.substr(i, 2) == "\u03A9") {
                out += '\xFF';
                ++i;
            } else if (static_cast<unsigned char>(utf8[i]) < 0x80) {
                out += utf8[i];
            } else {
                return std::nullopt;
            }
        }
        return out;
    }
    std::string toUtf8(std::string_view bytes) const override {
        std::string out;
        for (char b : bytes) out += static_cast<unsigned char>(b) < 0x80 ? std::string(1, b) : "\u03A9";
        return out;
    }
};

TEST(QuickSaveCodePageTest, UsesTheCodePageItIsGiven) {
    const OmegaCodePage omega;
    EXPECT_EQ(escaped(encodeQuickSave({"\u03A9 a"}, omega)), escaped("\xFF a\r\n"));
    EXPECT_EQ(escaped(encodeQuickSave({"\u03A9", "\u00E9"}, omega)), escaped("\xCE\xA9\r\n\xC3\xA9\r\n"));
    EXPECT_EQ(decodeQuickSave("\xFF a\r\n", omega), (Messages{"\u03A9 a"}));

    FakeList list;
    FakeFileStore file;
    FakeMessageBox box;
    file.content = "\xFF\xFF";
    loadQuickSave(list, file, box, omega);
    quickSave(list, file, box, omega);
    EXPECT_EQ(list.items, (Messages{"\u03A9\u03A9"}));
    EXPECT_EQ(file.content, "\xFF\xFF\r\n");
}

// On Windows every call to the code page is a round of system calls: a file of
// a million lines must not make a million of them.
TEST(QuickSaveCodePageTest, ConvertsAWholeFileAtOnceAndLeavesAsciiLinesAlone) {
    class CountingCodePage final : public CodePage {
    public:
        std::optional<std::string> fromUtf8(std::string_view utf8) const override {
            ++fromCalls;
            return cp1252.fromUtf8(utf8);
        }
        std::string toUtf8(std::string_view bytes) const override {
            ++toCalls;
            return cp1252.toUtf8(bytes);
        }
        mutable int fromCalls = 0;
        mutable int toCalls = 0;
    };
    Messages messages(100000, "glow1:wave:hello");
    messages[7] = "caf\u00E9";
    const CountingCodePage codePage;

    const std::string bytes = encodeQuickSave(messages, codePage);
    EXPECT_EQ(codePage.fromCalls, 1);
    FakeList list(messages);
    FakeFileStore file;
    FakeMessageBox box;
    quickSave(list, file, box, codePage);
    EXPECT_EQ(codePage.fromCalls, 2);
    EXPECT_EQ(file.content, bytes);

    EXPECT_EQ(decodeQuickSave(bytes, codePage), messages);
    EXPECT_EQ(codePage.toCalls, 1) << "only the line with a byte above ASCII";
}

}  // namespace
}  // namespace murmex
