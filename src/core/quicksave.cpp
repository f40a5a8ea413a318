#include "core/quicksave.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/utf8.h"

namespace murmex {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Windows-1252 from 0x80 to 0x9F; the bytes from 0xA0 up are Latin-1. The five
// undefined bytes decode to the C1 control of the same number.
constexpr std::array<char32_t, 32> kHighBlock{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

bool hasNonAscii(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::optional<char> windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighBlock.size(); ++i)
        if (kHighBlock[i] == c) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

}  // namespace

std::optional<std::string> Windows1252::fromUtf8(std::string_view utf8) const {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = decodeUtf8At(utf8, i);
        if (c.length == 0) return std::nullopt;
        const std::optional<char> b = windows1252Byte(c.value);
        if (!b) return std::nullopt;
        out += *b;
        i += c.length;
    }
    return out;
}

std::string Windows1252::toUtf8(std::string_view bytes) const {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u < 0x80)
            out += b;
        else
            appendUtf8(out, u < 0xA0 ? kHighBlock[u - 0x80u] : char32_t{u});
    }
    return out;
}

const CodePage& windows1252() {
    static const Windows1252 codePage;
    return codePage;
}

std::string encodeQuickSave(const std::vector<std::string>& messages, const CodePage& codePage) {
    std::size_t size = 0;
    for (const std::string& m : messages) size += m.size() + kLineEnd.size();

    std::string eightBit;
    eightBit.reserve(size);
    bool fits = true;
    for (const std::string& m : messages) {
        std::optional<std::string> bytes = codePage.fromUtf8(m);
        if (!bytes) {
            fits = false;
            break;
        }
        eightBit += *bytes;
        eightBit += kLineEnd;
    }
    if (fits && !(hasNonAscii(eightBit) && isValidUtf8(eightBit))) return eightBit;

    std::string utf8;
    utf8.reserve(size);
    for (const std::string& m : messages) {
        if (isValidUtf8(m))
            utf8 += m;
        else
            utf8 += encodeUtf8(decodeUtf8(m));
        utf8 += kLineEnd;
    }
    return utf8;
}

std::vector<std::string> decodeQuickSave(std::string_view bytes, const CodePage& codePage) {
    const bool utf8 = hasNonAscii(bytes) && isValidUtf8(bytes);
    if (utf8 && bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());

    std::vector<std::string> messages;
    for (std::size_t start = 0;;) {
        const std::size_t end = bytes.find(kLineEnd, start);
        const std::string_view line = bytes.substr(start, end == std::string_view::npos ? end : end - start);
        std::string text = utf8 ? std::string(line) : codePage.toUtf8(line);
        std::erase(text, '\0');
        if (!isBlank(text)) messages.push_back(std::move(text));
        if (end == std::string_view::npos) break;
        start = end + kLineEnd.size();
    }
    return messages;
}

void quickSave(const MessageList& list, FileStore& file, MessageBox& box, const CodePage& codePage) {
    std::vector<std::string> messages;
    messages.reserve(static_cast<std::size_t>(std::max(list.count(), 0)));
    for (int i = 0; i < list.count(); ++i) {
        std::optional<std::string> text = list.text(i);
        if (!text) {
            // The list cannot be read whole: keep the old file rather than write half a list.
            box.critical(kErrorSavingFile);
            return;
        }
        messages.push_back(std::move(*text));
    }
    if (!file.replace(encodeQuickSave(messages, codePage))) box.critical(kErrorSavingFile);
}

void loadQuickSave(MessageList& list, FileStore& file, MessageBox& box, const CodePage& codePage) {
    const std::optional<std::string> bytes = file.read();
    if (!bytes) {
        box.critical(kErrorOpeningFile);
        return;
    }
    list.appendAll(decodeQuickSave(*bytes, codePage));
}

}  // namespace murmex
