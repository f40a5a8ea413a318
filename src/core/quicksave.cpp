#include "core/quicksave.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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

// How many bytes at the start of `s` are ASCII. A file near the size limit is
// mostly such runs, so they are skipped eight bytes at a time.
std::size_t asciiPrefix(std::string_view s) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t i = 0;
    for (; s.size() - i >= sizeof(std::uint64_t); i += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, sizeof word);
        if ((word & kHighBits) != 0) break;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

bool hasNonAscii(std::string_view s) {
    return asciiPrefix(s) < s.size();
}

// isValidUtf8, with the ASCII runs skipped in bulk.
bool isWellFormedUtf8(std::string_view s) {
    for (std::size_t i = asciiPrefix(s); i < s.size(); i += asciiPrefix(s.substr(i))) {
        const std::size_t length = decodeUtf8At(s, i).length;
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// The text with U+FFFD for each byte that starts no well-formed sequence.
std::string wellFormedUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0;;) {
        const std::size_t run = asciiPrefix(s.substr(i));
        out.append(s.substr(i, run));
        i += run;
        if (i == s.size()) return out;
        const Utf8Char c = decodeUtf8OrReplacementAt(s, i);
        appendUtf8(out, c.value);
        i += c.length;
    }
}

std::optional<char> windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighBlock.size(); ++i)
        if (kHighBlock[i] == c) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

bool startsWithUtf16ByteOrderMark(std::string_view bytes) {
    return bytes.starts_with(kUtf16LeByteOrderMark) || bytes.starts_with(kUtf16BeByteOrderMark);
}

// Finds the line ends of a text, one after the other. A line end close ahead
// is found by looking at the next few bytes, so that a file of many short
// lines makes no call per line; a farther one by memchr, which remembers the
// next CR and the next LF, so that neither is looked for twice.
class LineEnds {
public:
    explicit LineEnds(std::string_view text) : text_(text), cr_(find('\r', 0)), lf_(find('\n', 0)) {}

    // The first CR or LF at or after `from`, or text.size(); `from` only grows.
    std::size_t from(std::size_t from) {
        const std::size_t near = std::min(text_.size(), from + kNear);
        for (std::size_t i = from; i < near; ++i)
            if (text_[i] == '\r' || text_[i] == '\n') return i;
        if (cr_ < from) cr_ = find('\r', from);
        if (lf_ < from) lf_ = find('\n', from);
        return std::min(cr_, lf_);
    }

private:
    static constexpr std::size_t kNear = 32;

    std::size_t find(char c, std::size_t from) const {
        if (from >= text_.size()) return text_.size();
        const void* at = std::memchr(text_.data() + from, c, text_.size() - from);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text_.data()) : text_.size();
    }

    std::string_view text_;
    std::size_t cr_;  // the first CR at or after some place before the next `from`
    std::size_t lf_;
};

// Calls `line` with each line of `text`, line ends left out. Every CR and every
// LF ends a line; CR LF thus leaves an empty line between its two bytes, which
// is not passed on (nor is any other empty line), as it would be skipped anyway.
template <class Line>
void forEachLine(std::string_view text, Line&& line) {
    LineEnds ends(text);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = ends.from(start);
        if (end != start) line(text.substr(start, end - start));
        start = end + 1;
    }
}

// The messages of a text whose lines `toUtf8` decodes.
template <class ToUtf8>
std::vector<std::string> messagesOf(std::string_view text, ToUtf8&& toUtf8) {
    // Room for every line that is not empty, counted first: growing the vector
    // instead would hold it twice for a moment, and a file of short lines is
    // mostly that vector.
    std::size_t lines = 0;
    forEachLine(text, [&lines](std::string_view) { ++lines; });
    std::vector<std::string> messages;
    messages.reserve(lines);
    forEachLine(text, [&](std::string_view line) {
        std::string message = toUtf8(line);
        if (std::memchr(message.data(), '\0', message.size())) std::erase(message, '\0');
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
    return !startsWithUtf16ByteOrderMark(eightBit) && !(hasNonAscii(eightBit) && isWellFormedUtf8(eightBit));
}

// The file for the UTF-8 text of a whole list, every message already followed
// by its line end. The code page converts the whole text at once: line ends are
// CR LF in every code page, so this is the same as message by message, with
// one call instead of one for each of a million messages.
//
// A UTF-8 file is written without a byte-order mark, and the reader drops one
// at its start; a first message that begins with U+FEFF therefore gets a mark
// of its own in front, or it would come back without that character.
std::string encodeText(std::string text, const CodePage& codePage) {
    std::optional<std::string> eightBit = codePage.fromUtf8(text);
    if (eightBit && readsBackInTheCodePage(*eightBit)) return std::move(*eightBit);
    if (!isWellFormedUtf8(text)) text = wellFormedUtf8(text);
    if (text.starts_with(kUtf8ByteOrderMark)) text.insert(0, kUtf8ByteOrderMark);
    return text;
}

}  // namespace

std::optional<std::string> Windows1252::fromUtf8(std::string_view utf8) const {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0;;) {
        const std::size_t run = asciiPrefix(utf8.substr(i));
        out.append(utf8.substr(i, run));
        i += run;
        if (i == utf8.size()) return out;
        const Utf8Char c = decodeUtf8At(utf8, i);
        if (c.length == 0) return std::nullopt;
        const std::optional<char> b = windows1252Byte(c.value);
        if (!b) return std::nullopt;
        out += *b;
        i += c.length;
    }
}

std::string Windows1252::toUtf8(std::string_view bytes) const {
    auto character = [](unsigned char b) { return b < 0xA0 ? kHighBlock[b - 0x80u] : char32_t{b}; };
    // The exact size first, so that a long line is not copied as it grows.
    std::size_t size = bytes.size();
    for (std::size_t i = asciiPrefix(bytes); i < bytes.size(); i += asciiPrefix(bytes.substr(i)))
        size += character(static_cast<unsigned char>(bytes[i++])) < 0x800 ? 1 : 2;
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0;;) {
        const std::size_t run = asciiPrefix(bytes.substr(i));
        out.append(bytes.substr(i, run));
        i += run;
        if (i == bytes.size()) return out;
        appendUtf8(out, character(static_cast<unsigned char>(bytes[i++])));
    }
}

const CodePage& windows1252() {
    static const Windows1252 codePage;
    return codePage;
}

std::string encodeQuickSave(const std::vector<std::string>& messages, const CodePage& codePage) {
    std::size_t size = 0;
    for (const std::string& m : messages) size += m.size() + kLineEnd.size();
    std::string text;
    text.reserve(size);
    for (const std::string& m : messages) {
        text += m;
        text += kLineEnd;
    }
    return encodeText(std::move(text), codePage);
}

std::vector<std::string> decodeQuickSave(std::string_view bytes, const CodePage& codePage) {
    auto asIs = [](std::string_view line) { return std::string(line); };
    if (startsWithUtf16ByteOrderMark(bytes)) {
        const bool bigEndian = bytes.starts_with(kUtf16BeByteOrderMark);
        return messagesOf(utf8FromUtf16(bytes.substr(2), bigEndian), asIs);
    }
    if (hasNonAscii(bytes) && isWellFormedUtf8(bytes)) {
        if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
        return messagesOf(bytes, asIs);
    }
    return messagesOf(bytes, [&codePage](std::string_view line) {
        return hasNonAscii(line) ? codePage.toUtf8(line) : std::string(line);
    });
}

void quickSave(const MessageList& list, FileStore& file, MessageBox& box, const CodePage& codePage) {
    // The text of the file is built straight from the list: a list near the size
    // limit is then held once more beside it, not twice.
    std::string text;
    for (int i = 0; i < list.count(); ++i) {
        const std::optional<std::string> message = list.text(i);
        if (!message) {
            // The list cannot be read whole: keep the old file rather than write half a list.
            box.critical(kErrorSavingFile);
            return;
        }
        // Grown by hand: append() would grow a string to exactly one long
        // message and then copy it all again for the line end.
        const std::size_t size = text.size() + message->size() + kLineEnd.size();
        if (size > text.capacity()) text.reserve(std::max(size, 2 * text.capacity()));
        text += *message;
        text += kLineEnd;
    }
    if (!file.replace(encodeText(std::move(text), codePage))) box.critical(kErrorSavingFile);
}

void loadQuickSave(MessageList& list, FileStore& file, MessageBox& box, const CodePage& codePage) {
    std::optional<std::string> bytes = file.read();
    if (!bytes) {
        box.critical(kErrorOpeningFile);
        return;
    }
    std::vector<std::string> messages = decodeQuickSave(*bytes, codePage);
    bytes.reset();  // not held beside the list's own copy of the messages
    list.appendAll(std::move(messages));
}

}  // namespace murmex
