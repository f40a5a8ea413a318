// The check that the tests and the fuzzers make of every key stream planned.
#pragma once

#include <vector>

#include "core/keys.h"
#include "core/planner.h"

namespace murmex {

// True when the steps leave nothing held and nothing bound: every Down is
// followed by its Up, every Bind by its Unbind, no key goes down twice, no
// key goes up that was not down (the keys in `releasedFirst` excepted), and a
// spare key pressed is bound anew or given back only once its target has had
// `settleMs` to read it: that much time after its last release, of the key
// events' own pauses and of the Waits counted from when the system had
// played every step before them.
bool isBalanced(const std::vector<Step>& steps, const std::vector<KeyCode>& releasedFirst = {},
                int settleMs = kDefaultPacing.spareReleaseMs);

}  // namespace murmex
