// Feeds arbitrary bytes through the key-string parser, both as a key string
// and as a message, and stops at the first string that leaves a modifier
// pressed twice or never released, whose outcome contradicts itself, or one
// of whose letters types nothing. It plans nothing, so it runs fast enough to
// explore the syntax; the planner fuzzer types every string on the test
// layouts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/keystrings.h"
#include "keystring_checks.h"

using namespace murmex;

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A count of 0 types nothing, so the letters it repeats leave no trace: a
// string that may hold one ("{a 0}", "{a 00}") is left out.
bool mayCountZero(std::string_view text) {
    return text.find("0}") != std::string_view::npos;
}

// Whether another letter in place of the one at `at` (one that is not the
// same letter in the other case, which key names ignore) changes the key
// events or makes the string malformed.
bool letterCounts(std::string& text, std::size_t at, const ParsedKeyString& parsed) {
    const char letter = text[at];
    // No key name holds an x, so x and X never name a key.
    text[at] = letter == 'x' || letter == 'X' ? 'y' : 'x';
    const ParsedKeyString other = parseKeyString(text);
    text[at] = letter;
    return !other.ok() || other.events != parsed.events;
}

// A letter is never syntax, only text or part of a key name: in a string that
// parses, a letter the parser skipped or took for something else is one
// whose change changes nothing. Each parse of the changed string costs as
// much as the first, so an input has three of its letters changed: the first
// of each of its first two words, where a misreading of what comes before
// shows, and one that the input's bytes choose, so that any can be.
void checkLettersType(std::string_view input, const ParsedKeyString& parsed) {
    if (!parsed.ok() || mayCountZero(input)) return;
    std::string text(input);
    std::size_t letters = 0;
    std::size_t sum = 0;
    int wordStarts = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        sum += static_cast<unsigned char>(text[i]);
        if (!isLetter(text[i])) continue;
        ++letters;
        if (wordStarts < 2 && (i == 0 || !isLetter(text[i - 1]))) {
            ++wordStarts;
            fuzz::check(letterCounts(text, i, parsed), "a letter that types nothing", input);
        }
    }
    if (letters == 0) return;
    for (std::size_t i = 0, n = sum % letters;; ++i) {
        if (!isLetter(text[i])) continue;
        if (n-- == 0) {
            fuzz::check(letterCounts(text, i, parsed), "a letter that types nothing", input);
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    checkLettersType(input, fuzz::checkedKeys(input).parsed);
    return 0;
}
