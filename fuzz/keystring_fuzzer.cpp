// Feeds arbitrary bytes through the key-string parser and the planner on
// several layouts and stops at the first stream that would leave a key held,
// a spare key bound, or a modifier of the string unreleased.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/keystrings.h"
#include "core/planner.h"
#include "platform/recording/recording_key_output.h"

using namespace murmex;

namespace {

void check(bool ok, const char* what, std::string_view input) {
    if (ok) return;
    std::fprintf(stderr, "%s for input of %zu bytes\n", what, input.size());
    std::abort();
}

// Every modifier the parser presses it also releases, and never presses twice.
bool modifiersBalanced(const std::vector<KeyEvent>& events) {
    bool held[3] = {false, false, false};
    for (const KeyEvent& e : events) {
        auto m = static_cast<int>(e.modifier);
        if (e.kind == KeyEvent::Kind::ModifierDown) {
            if (held[m]) return false;
            held[m] = true;
        } else if (e.kind == KeyEvent::Kind::ModifierUp) {
            if (!held[m]) return false;
            held[m] = false;
        }
    }
    return !held[0] && !held[1] && !held[2];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);

    ParsedKeyString parsed = parseKeyString(input);
    if (parsed.ok())
        check(modifiersBalanced(parsed.events), "unbalanced modifiers", input);
    else
        check(parsed.events.empty(), "a malformed string produced events", input);

    static const FakeLayout layouts[] = {
        FakeLayout::us(),
        FakeLayout::german(),
        FakeLayout::us().setSpareKeys({230}),
        FakeLayout::us().setSpareKeys({}),
        FakeLayout::german().setUnicodeForMissing(true).removeNamedKey(NamedKey::F12),
    };
    MessageKeys keys = messageKeyEvents(input);
    check(modifiersBalanced(keys.events), "unbalanced message modifiers", input);
    for (const FakeLayout& layout : layouts) {
        for (int variant = 0; variant < 3; ++variant) {
            PlanContext context;
            context.capsLockOn = variant == 1;
            if (variant == 2) context.releaseFirst = {FakeLayout::kShift};
            std::vector<Step> steps = planKeys(keys.events, layout, context);
            check(isBalanced(steps, context.releaseFirst), "unbalanced key stream", input);
        }
    }
    return 0;
}
