#include "core/quicksave.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "core/utf8.h"

namespace murmex {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeByteOrderMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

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

bool startsWithUtf16ByteOrderMark(std::string_view bytes) {
    return bytes.starts_with(kUtf16LeByteOrderMark) || bytes.starts_with(kUtf16BeByteOrderMark);
}

// Calls `line` with each line of `text`, line ends left out. Every CR and every
// LF ends a line; CR LF thus leaves an empty line between its two bytes, which
// is not passed on (nor is any other empty line), as it would be skipped anyway.
template <class Line>
void forEachLine(std::string_view text, Line&& line) {
    const char* const end = text.data() + text.size();
    auto next = [end](const char* from, char c) {
        if (from == end) return end;
        const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return at ? static_cast<const char*>(at) : end;
    };
    const char* start = text.data();
    const char* cr = next(start, '\r');
    const char* lf = next(start, '\n');
    for (;;) {
        const char* stop = std::min(cr, lf);
        if (stop != start) line(std::string_view(start, static_cast<std::size_t>(stop - start)));
        if (stop == end) return;
        start = stop + 1;
        if (cr < start) cr = next(start, '\r');
        if (lf < start) lf = next(start, '\n');
    }
}

// The messages of a text whose lines `toUtf8` decodes.
template <class ToUtf8>
std::vector<std::string> messagesOf(std::string_view text, ToUtf8&& toUtf8) {
    std::vector<std::string> messages;
    forEachLine(text, [&](std::string_view line) {
        std::string message = toUtf8(line);
        std::erase(message, '\0');
        if (!isBlank(message)) messages.push_back(std::move(message));
    });
    return messages;
}

// UTF-16 in the given byte order to UTF-8.
std::string utf8FromUtf16(std::string_view bytes, bool bigEndian) {
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [bytes, bigEndian](std::size_t k) {
        const auto first = static_cast<unsigned char>(bytes[2 * k]);
        const auto second = static_cast<unsigned char>(bytes[2 * k + 1]);
        return bigEndian ? char32_t{first} << 8 | second : char32_t{second} << 8 | first;
    };
    auto isHigh = [](char32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    auto isLow = [](char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    std::string out;
    out.reserve(units);
    for (std::size_t k = 0; k < units;) {
        char32_t c = unitAt(k++);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (isHigh(c) && k < units) {
            const char32_t low = unitAt(k);
            if (isLow(low)) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++k;
            }
        }
        appendUtf8(out, c);  // a surrogate left on its own is written as U+FFFD
    }
    if (bytes.size() % 2 != 0) appendUtf8(out, kReplacement);
    return out;
}

// Whether the 8-bit form of a list would be read in the code page again.
bool readsBackInTheCodePage(std::string_view eightBit) {
    return !startsWithUtf16ByteOrderMark(eightBit) && !(hasNonAscii(eightBit) && isValidUtf8(eightBit));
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
    if (fits && readsBackInTheCodePage(eightBit)) return eightBit;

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
    auto asIs = [](std::string_view line) { return std::string(line); };
    if (startsWithUtf16ByteOrderMark(bytes)) {
        const bool bigEndian = bytes.starts_with(kUtf16BeByteOrderMark);
        return messagesOf(utf8FromUtf16(bytes.substr(2), bigEndian), asIs);
    }
    if (hasNonAscii(bytes) && isValidUtf8(bytes)) {
        if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
        return messagesOf(bytes, asIs);
    }
    return messagesOf(bytes, [&codePage](std::string_view line) { return codePage.toUtf8(line); });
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
