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

// The input read both ways a message is read.
struct CheckedKeys {
    ParsedKeyString parsed;  // as a key string
    MessageKeys message;     // as a message: the events the planner types
};

inline CheckedKeys checkedKeys(std::string_view input) {
    CheckedKeys keys{parseKeyString(input), messageKeyEvents(input)};
    const ParsedKeyString& parsed = keys.parsed;
    if (parsed.ok()) {
        check(modifiersBalanced(parsed.events.begin(), parsed.events.end()), "unbalanced modifiers", input);
    } else {
        check(parsed.events.empty(), "a malformed string produced events", input);
        check(parsed.error->offset <= input.size(), "an error offset past the end", input);
        check(!parsed.error->message.empty(), "an error without a message", input);
    }

    const MessageKeys& message = keys.message;
    check(message.literal == !parsed.ok(), "a message read the other way than the parser said", input);
    check(!message.events.empty() && message.events.back() == KeyEvent::press(NamedKey::Enter),
          "a message that does not end with Enter", input);
    // No modifier of the message reaches its closing Enter.
    check(modifiersBalanced(message.events.begin(), message.events.end() - 1), "unbalanced message modifiers",
          input);
    if (message.literal) check(!hasModifiers(message.events), "a literal message pressed a modifier", input);
    return keys;
}

}  // namespace murmex::fuzz
