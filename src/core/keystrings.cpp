#include "core/keystrings.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/utf8.h"

namespace murmex {
namespace {

struct NameEntry {
    std::string_view name;
    NamedKey key;
};

constexpr std::array<NameEntry, 46> kNames{{
    {"ENTER", NamedKey::Enter},
    {"TAB", NamedKey::Tab},
    {"ESC", NamedKey::Escape},
    {"ESCAPE", NamedKey::Escape},
    {"HOME", NamedKey::Home},
    {"END", NamedKey::End},
    {"LEFT", NamedKey::Left},
    {"RIGHT", NamedKey::Right},
    {"UP", NamedKey::Up},
    {"DOWN", NamedKey::Down},
    {"PGUP", NamedKey::PageUp},
    {"PGDN", NamedKey::PageDown},
    {"NUMLOCK", NamedKey::NumLock},
    {"SCROLLLOCK", NamedKey::ScrollLock},
    {"PRTSC", NamedKey::PrintScreen},
    {"BREAK", NamedKey::Break},
    {"BACKSPACE", NamedKey::Backspace},
    {"BKSP", NamedKey::Backspace},
    {"BS", NamedKey::Backspace},
    {"CLEAR", NamedKey::Clear},
    {"CAPSLOCK", NamedKey::CapsLock},
    {"INS", NamedKey::Insert},
    {"INSERT", NamedKey::Insert},
    {"DEL", NamedKey::Delete},
    {"DELETE", NamedKey::Delete},
    {"HELP", NamedKey::Help},
    {"F1", NamedKey::F1},
    {"F2", NamedKey::F2},
    {"F3", NamedKey::F3},
    {"F4", NamedKey::F4},
    {"F5", NamedKey::F5},
    {"F6", NamedKey::F6},
    {"F7", NamedKey::F7},
    {"F8", NamedKey::F8},
    {"F9", NamedKey::F9},
    {"F10", NamedKey::F10},
    {"F11", NamedKey::F11},
    {"F12", NamedKey::F12},
    {"F13", NamedKey::F13},
    {"F14", NamedKey::F14},
    {"F15", NamedKey::F15},
    {"F16", NamedKey::F16},
    {"MULTIPLY", NamedKey::Multiply},
    {"ADD", NamedKey::Add},
    {"SUBTRACT", NamedKey::Subtract},
    {"DIVIDE", NamedKey::Divide},
}};

constexpr int kMaxRepeat = 1000;
constexpr int kMaxGroupDepth = 3;
constexpr std::size_t kReserveAtMost = 4096;

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

unsigned bit(Modifier m) {
    return 1u << static_cast<unsigned>(m);
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    ParsedKeyString run() {
        // About one event a byte, and room for the Enter that a message adds;
        // a repeat count or a modifier grows it past that now and then.
        events_.reserve(std::min<std::size_t>(text_.size(), kReserveAtMost) + 1);
        ParsedKeyString result;
        while (pos_ < text_.size() && !error_) step();
        if (!error_ && !groups_.empty()) fail(text_.size(), "a group is still open at the end");
        if (error_) {
            result.error = std::move(error_);
            return result;
        }
        releasePending();
        result.events = std::move(events_);
        return result;
    }

private:
    void fail(std::size_t at, std::string message) {
        if (!error_) error_ = KeyStringError{at, std::move(message)};
    }

    void press(KeyEvent event, int times = 1) {
        for (int i = 0; i < times; ++i) events_.push_back(event);
    }

    // Modifiers written before a key are released right after it, in the
    // order Shift, Ctrl, Alt.
    void releasePending() {
        for (Modifier m : kAllModifiers) {
            if (pending_ & bit(m)) {
                events_.push_back(KeyEvent::up(m));
                held_ &= ~bit(m);
            }
        }
        pending_ = 0;
    }

    void modifier(Modifier m) {
        if (held_ & bit(m)) {
            fail(pos_, "a modifier is written while it is already held");
            return;
        }
        events_.push_back(KeyEvent::down(m));
        pending_ |= bit(m);
        held_ |= bit(m);
        ++pos_;
    }

    void step() {
        char c = text_[pos_];
        switch (c) {
        case '+': return modifier(Modifier::Shift);
        case '^': return modifier(Modifier::Ctrl);
        case '%': return modifier(Modifier::Alt);
        case '~':
            // Enter, leaving a pending modifier pending.
            press(KeyEvent::press(NamedKey::Enter));
            ++pos_;
            return;
        case '(':
            if (static_cast<int>(groups_.size()) >= kMaxGroupDepth) {
                fail(pos_, "groups are nested more than three deep");
                return;
            }
            groups_.push_back(pending_);
            pending_ = 0;
            ++pos_;
            return;
        case ')': {
            if (groups_.empty()) {
                fail(pos_, "a ')' closes no group");
                return;
            }
            releasePending();
            pending_ = groups_.back();
            groups_.pop_back();
            releasePending();
            ++pos_;
            return;
        }
        case '{': return braces();
        case '}': fail(pos_, "a '}' stands outside braces"); return;
        case '\t':
            key(KeyEvent::press(NamedKey::Tab));
            ++pos_;
            return;
        case '\r':
        case '\n':
            key(KeyEvent::press(NamedKey::Enter));
            ++pos_;
            return;
        default: {
            const Utf8Char ch = decodeUtf8OrReplacementAt(text_, pos_);
            key(KeyEvent::character(ch.value));
            pos_ += ch.length;
            return;
        }
        }
    }

    void key(KeyEvent event, int times = 1) {
        press(event, times);
        releasePending();
    }

    void braces() {
        const std::size_t open = pos_;
        std::size_t k = open + 1;
        std::string_view name;
        if (k < text_.size() && text_[k] == '}' && text_.find('}', k + 1) != std::string_view::npos) {
            name = text_.substr(k, 1);
            ++k;
        } else {
            std::size_t start = k;
            while (k < text_.size() && text_[k] != '}' && !isSpace(text_[k]))
                k += decodeUtf8OrReplacementAt(text_, k).length;
            name = text_.substr(start, k - start);
        }
        int count = 1;
        if (k < text_.size() && isSpace(text_[k])) {
            while (k < text_.size() && isSpace(text_[k])) ++k;
            std::size_t digitsStart = k;
            long value = 0;
            while (k < text_.size() && text_[k] >= '0' && text_[k] <= '9') {
                if (value <= kMaxRepeat) value = value * 10 + (text_[k] - '0');
                ++k;
            }
            if (k == text_.size()) {
                fail(open, "a '{' is never closed");
                return;
            }
            if (k == digitsStart || text_[k] != '}') {
                fail(k, "only a count of digits may follow the key name, directly before '}'");
                return;
            }
            if (value > kMaxRepeat) {
                fail(digitsStart, "a repeat count above 1000");
                return;
            }
            count = static_cast<int>(value);
        }
        if (k >= text_.size()) {
            fail(open, "a '{' is never closed");
            return;
        }
        // "{}" names '}' only when the brace that closes it, or a count, comes next.
        if (text_[k] != '}') {
            fail(k, "only a count of digits may follow the key name, directly before '}'");
            return;
        }
        std::optional<KeyEvent> event;
        std::u32string cps = decodeUtf8(name);
        if (cps.size() == 1) {
            event = cps[0] == U'+' ? KeyEvent::press(NamedKey::Add) : KeyEvent::character(cps[0]);
        } else if (auto named = namedKeyFromName(name)) {
            event = KeyEvent::press(*named);
        }
        if (!event) {
            fail(open + 1, "'" + std::string(name) + "' is neither a key name nor one character");
            return;
        }
        key(*event, count);
        pos_ = k + 1;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<KeyEvent> events_;
    std::optional<KeyStringError> error_;
    unsigned pending_ = 0;  // modifiers pressed for the next key
    unsigned held_ = 0;     // every modifier held, by a group or pending
    std::vector<unsigned> groups_;
};

}  // namespace

std::string_view namedKeyName(NamedKey key) {
    for (const auto& e : kNames)
        if (e.key == key) return e.name;
    return {};
}

std::optional<NamedKey> namedKeyFromName(std::string_view name) {
    auto upper = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return out;
    };
    std::string wanted = upper(name);
    for (const auto& e : kNames)
        if (e.name == wanted) return e.key;
    return std::nullopt;
}

ParsedKeyString parseKeyString(std::string_view text) {
    return Parser(text).run();
}

std::vector<KeyEvent> literalKeyEvents(std::string_view text) {
    const std::u32string chars = decodeUtf8(text);
    std::vector<KeyEvent> events;
    events.reserve(chars.size() + 1);  // and the Enter a message adds
    for (char32_t c : chars) {
        if (c == U'\t')
            events.push_back(KeyEvent::press(NamedKey::Tab));
        else if (c == U'\r' || c == U'\n')
            events.push_back(KeyEvent::press(NamedKey::Enter));
        else
            events.push_back(KeyEvent::character(c));
    }
    return events;
}

MessageKeys messageKeyEvents(std::string_view text) {
    MessageKeys keys;
    ParsedKeyString parsed = parseKeyString(text);
    if (parsed.ok()) {
        keys.events = std::move(parsed.events);
    } else {
        keys.events = literalKeyEvents(text);
        keys.literal = true;
    }
    keys.events.push_back(KeyEvent::press(NamedKey::Enter));
    return keys;
}

}  // namespace murmex
