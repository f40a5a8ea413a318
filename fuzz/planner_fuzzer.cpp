// Feeds arbitrary bytes through the key-string parser and the planner on
// several layouts and stops at the first stream that would leave a key held,
// a spare key bound, or a modifier of the string unreleased.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/keystrings.h"
#include "core/planner.h"
#include "keystring_checks.h"
#include "platform/recording/recording_key_output.h"

using namespace murmex;

namespace {

// A repeat count types up to 1000 keys from a few bytes, and every key is
// planned 15 times: one input of 512 bytes can take 2 s, one of 4096 bytes
// 16 s. Longer inputs (run.sh gives none) are not planned at all.
constexpr std::size_t kMaxInput = 4096;

const FakeLayout kLayouts[] = {
    FakeLayout::us(),
    FakeLayout::german(),
    FakeLayout::us().setSpareKeys({230}),
    FakeLayout::us().setSpareKeys({}),
    FakeLayout::german().setUnicodeForMissing(true).removeNamedKey(NamedKey::F12),
};

PlanContext context(bool capsLockOn, std::vector<KeyCode> releaseFirst) {
    PlanContext c;
    c.capsLockOn = capsLockOn;
    c.releaseFirst = std::move(releaseFirst);
    return c;
}

// Nothing held; Caps Lock on; the user still holding Shift.
const PlanContext kContexts[] = {
    context(false, {}),
    context(true, {}),
    context(false, {FakeLayout::kShift}),
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const fuzz::CheckedKeys keys = fuzz::checkedKeys(input);
    for (const FakeLayout& layout : kLayouts) {
        for (const PlanContext& c : kContexts) {
            const std::vector<Step> steps = planKeys(keys.message.events, layout, c);
            fuzz::check(isBalanced(steps, c.releaseFirst), "unbalanced key stream", input);
        }
    }
    return 0;
}
