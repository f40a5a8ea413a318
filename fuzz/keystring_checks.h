// What the parser must make of any string, whatever its bytes: shared by the
// fuzzers that parse key strings.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/keys.h"
#include "core/keystrings.h"

namespace murmex::fuzz {

inline void check(bool ok, const char* what, std::string_view input) {
    if (ok) return;
    std::fprintf(stderr, "%s for input of %zu bytes\n", what, input.size());
    std::abort();
}

// Every modifier pressed in [begin, end) is released there too, and none is
// pressed twice.
inline bool modifiersBalanced(std::vector<KeyEvent>::const_iterator begin,
                              std::vector<KeyEvent>::const_iterator end) {
    bool held[3] = {false, false, false};
    for (auto it = begin; it != end; ++it) {
        const auto m = static_cast<int>(it->modifier);
        if (it->kind == KeyEvent::Kind::ModifierDown) {
            if (held[m]) return false;
            held[m] = true;
        } else if (it->kind == KeyEvent::Kind::ModifierUp) {
            if (!held[m]) return false;
            held[m] = false;
        }
    }
    return !held[0] && !held[1] && !held[2];
}

inline bool hasModifiers(const std::vector<KeyEvent>& events) {
    for (const KeyEvent& e : events)
        if (e.kind == KeyEvent::Kind::ModifierDown || e.kind == KeyEvent::Kind::ModifierUp) return true;
    return false;
}

// Parses the input both ways a message is read and returns the key events of
// the message.
inline MessageKeys checkedMessageKeys(std::string_view input) {
    const ParsedKeyString parsed = parseKeyString(input);
    if (parsed.ok()) {
        check(modifiersBalanced(parsed.events.begin(), parsed.events.end()), "unbalanced modifiers", input);
    } else {
        check(parsed.events.empty(), "a malformed string produced events", input);
        check(parsed.error->offset <= input.size(), "an error offset past the end", input);
        check(!parsed.error->message.empty(), "an error without a message", input);
    }

    MessageKeys keys = messageKeyEvents(input);
    check(keys.literal == !parsed.ok(), "a message read the other way than the parser said", input);
    check(!keys.events.empty() && keys.events.back() == KeyEvent::press(NamedKey::Enter),
          "a message that does not end with Enter", input);
    // No modifier of the message reaches its closing Enter.
    check(modifiersBalanced(keys.events.begin(), keys.events.end() - 1), "unbalanced message modifiers",
          input);
    if (keys.literal) check(!hasModifiers(keys.events), "a literal message pressed a modifier", input);
    return keys;
}

}  // namespace murmex::fuzz
