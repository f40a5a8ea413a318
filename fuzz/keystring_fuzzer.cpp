// Feeds arbitrary bytes through the key-string parser, both as a key string
// and as a message, and stops at the first string that leaves a modifier
// pressed twice or never released, or whose outcome contradicts itself. It
// plans nothing, so it runs fast enough to explore the syntax; the planner
// fuzzer types every string on the test layouts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "keystring_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    murmex::fuzz::checkedMessageKeys(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
