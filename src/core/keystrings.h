// Key strings: the published key-string syntax of the Windows SendKeys
// facility, as this program reads it. A string is parsed whole into abstract
// key events before anything is typed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys.h"

namespace murmex {

struct KeyStringError {
    std::size_t offset = 0;  // byte offset in the string where the fault was found
    std::string message;
};

struct ParsedKeyString {
    std::vector<KeyEvent> events;
    std::optional<KeyStringError> error;  // set when the string is malformed; events are then empty
    bool ok() const { return !error; }
};

ParsedKeyString parseKeyString(std::string_view text);

// The text typed character by character, with no syntax: tab is the Tab key,
// CR and LF the Enter key.
std::vector<KeyEvent> literalKeyEvents(std::string_view text);

// What one message types: the message as a key string, or literally when it
// is malformed, and then Enter, which no modifier of the message reaches.
struct MessageKeys {
    std::vector<KeyEvent> events;
    bool literal = false;
};
MessageKeys messageKeyEvents(std::string_view text);

std::optional<NamedKey> namedKeyFromName(std::string_view name);

}  // namespace murmex
