// Reads arbitrary bytes as a quick-save file, then saves and reads back two
// lists: the one the file loaded, and one made from the bytes themselves, in
// the 8-bit code page's characters or as UTF-8 text. Stops at the first list
// that does not read back as it was saved, or a loaded message the list could
// not hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/quicksave.h"
#include "core/utf8.h"

using namespace murmex;

namespace {

const CodePage& codePage = windows1252();

void check(bool ok, const char* what, std::string_view input) {
    if (ok) return;
    std::fprintf(stderr, "%s for input of %zu bytes\n", what, input.size());
    std::abort();
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// A message the list holds: UTF-8 text that is not blank and has no NUL.
bool isMessage(std::string_view text) {
    return isValidUtf8(text) && text.find('\0') == std::string_view::npos && !isBlank(text);
}

void checkSavedAndReadBack(const std::vector<std::string>& messages, std::string_view input) {
    const std::string file = encodeQuickSave(messages, codePage);
    check(file.empty() == messages.empty(), "an empty file for messages, or the reverse", input);
    check(file.empty() || file.ends_with("\r\n"), "a file whose last line has no CR LF", input);
    const std::vector<std::string> readBack = decodeQuickSave(file, codePage);
    check(readBack == messages, "messages that do not read back as saved", input);
}

// The input as a list: one message per LF, CR and NUL left out, each message
// the 1252 characters of its bytes or their UTF-8 reading (U+FFFD for each
// bad byte); the messages that are then blank are left out, as the list has
// none.
std::vector<std::string> listFrom(std::string_view bytes, bool as1252) {
    std::vector<std::string> messages;
    std::string line;
    for (std::size_t start = 0; start <= bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        line.clear();
        for (char c : bytes.substr(start, end - start))
            if (c != '\r' && c != '\0') line += c;
        std::string text = as1252 ? codePage.toUtf8(line) : encodeUtf8(decodeUtf8(line));
        if (!isBlank(text)) messages.push_back(std::move(text));
        start = end + 1;
    }
    return messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> loaded = decodeQuickSave(input, codePage);
    for (const std::string& m : loaded) check(isMessage(m), "a loaded message the list cannot hold", input);
    checkSavedAndReadBack(loaded, input);

    for (bool as1252 : {true, false}) checkSavedAndReadBack(listFrom(input, as1252), input);
    return 0;
}
