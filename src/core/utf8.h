// UTF-8, the form of every text inside the program. Well-formed means what
// Unicode allows: the shortest form of each code point, no surrogates
// (U+D800 to U+DFFF), nothing above U+10FFFF, and no sequence cut short.
//
// One decoder serves every reader; they differ only in what they make of
// bytes that are not well-formed. A key string types U+FFFD for each such
// byte (decodeUtf8OrReplacementAt, decodeUtf8); the quick-save file is then
// not UTF-8 at all and is read in its code page (decodeUtf8At, isValidUtf8).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace murmex {

struct Utf8Char {
    char32_t value = 0;
    std::size_t length = 0;  // bytes taken; 0: the bytes at this place are not well-formed UTF-8
};

// The code point whose bytes start at `at` (below bytes.size()).
Utf8Char decodeUtf8At(std::string_view bytes, std::size_t at);

// As decodeUtf8At, but a byte that starts no well-formed sequence is one
// U+FFFD of one byte, so that reading goes on at the next byte.
Utf8Char decodeUtf8OrReplacementAt(std::string_view bytes, std::size_t at);

bool isValidUtf8(std::string_view bytes);

// UTF-8 to code points; every byte of a malformed sequence becomes U+FFFD.
std::u32string decodeUtf8(std::string_view bytes);

// Code points to UTF-8; a surrogate or a value above U+10FFFF is written as
// U+FFFD.
void appendUtf8(std::string& out, char32_t c);
std::string encodeUtf8(std::u32string_view text);

}  // namespace murmex
