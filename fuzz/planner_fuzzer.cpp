// Feeds arbitrary bytes through the key-string parser and the planner on one
// of several layouts and starting states, and stops at the first stream that
// would leave a key held, a spare key bound, or a modifier of the string
// unreleased.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "core/keystrings.h"
#include "core/planner.h"
#include "keystring_checks.h"
#include "recording/balanced_steps.h"
#include "recording/recording_key_output.h"

using namespace murmex;

namespace {

// A repeat count types up to 1000 keys from a few bytes: one input of 4096
// bytes can take a second. Longer inputs (run.sh gives none) are not planned
// at all.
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

// The last byte picks the layout and the starting state, the bytes before it
// are the message (the order LLVM's FuzzedDataProvider takes them in): one
// plan for each input instead of one for each of the fifteen pairs, so that
// the fuzzer tries several times as many messages in the same time, and a
// mutation of that byte alone tries the same message on another pair.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    const std::size_t pair = data[size - 1] % (std::size(kLayouts) * std::size(kContexts));
    const std::string_view input(reinterpret_cast<const char*>(data), size - 1);
    const FakeLayout& layout = kLayouts[pair / std::size(kContexts)];
    const PlanContext& context = kContexts[pair % std::size(kContexts)];

    const fuzz::CheckedKeys keys = fuzz::checkedKeys(input);
    const std::vector<Step> steps = planKeys(keys.message.events, layout, context);
    fuzz::check(isBalanced(steps, context.releaseFirst), "unbalanced key stream", input);
    return 0;
}
