#include "recording/recording_key_output.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "core/held_keys.h"
#include "core/utf8.h"

namespace murmex {
namespace {

// Rows of the US layout: each pair is a key's plain and shifted character.
constexpr std::u32string_view kUsKeys =
    U"`~1!2@3#4$5%6^7&8*9(0)-_=+qQwWeErRtTyYuUiIoOpP[{]}\\|aAsSdDfFgGhHjJkKlL;:'\"zZxXcCvVbBnNmM,<.>/?";

bool isLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'ä' || c == U'ö' || c == U'ü' ||
           c == U'Ä' || c == U'Ö' || c == U'Ü';
}

// The other case of a few alphabets' letters (Latin-1, Greek, Cyrillic), as
// a real keyboard has them at its first two levels; 0 for anything else.
char32_t otherCase(char32_t c) {
    if ((c >= U'à' && c <= U'þ' && c != U'÷') || (c >= U'а' && c <= U'я') ||
        (c >= U'α' && c <= U'ω' && c != U'ς'))
        return c - 0x20;
    if ((c >= U'À' && c <= U'Þ' && c != U'×') || (c >= U'А' && c <= U'Я') ||
        (c >= U'Α' && c <= U'Ω' && c != 0x3A2))
        return c + 0x20;
    if (c >= U'ѐ' && c <= U'џ') return c - 0x50;
    if (c >= U'Ѐ' && c <= U'Џ') return c + 0x50;
    return 0;
}

bool isLower(char32_t c) {
    return otherCase(c) != 0 && otherCase(c) < c;
}

// The keypad's operator keys type their characters.
std::optional<char32_t> keypadCharacter(NamedKey key) {
    switch (key) {
    case NamedKey::Add: return U'+';
    case NamedKey::Subtract: return U'-';
    case NamedKey::Multiply: return U'*';
    case NamedKey::Divide: return U'/';
    default: return std::nullopt;
    }
}

}  // namespace

void FakeLayout::add(char32_t ch, KeyCode key, bool shift, bool altGr) {
    // One character per key and level: whatever stood there before is gone.
    std::erase_if(chars_, [&](const auto& entry) {
        return entry.second.key == key && entry.second.shift == shift && entry.second.altGr == altGr;
    });
    chars_[ch] = CharKey{key, shift, altGr};
    if (altGr) hasAltGr_ = true;
}

FakeLayout FakeLayout::us() {
    FakeLayout layout;
    for (std::size_t i = 0; i + 1 < kUsKeys.size(); i += 2) {
        KeyCode key = 300 + static_cast<KeyCode>(i / 2);
        layout.add(kUsKeys[i], key, false, false);
        layout.add(kUsKeys[i + 1], key, true, false);
    }
    layout.add(U' ', 299, false, false);
    return layout;
}

FakeLayout FakeLayout::german() {
    FakeLayout layout = us();
    // The physical keys, by what they type on the US layout.
    auto usKey = [us = us()](char32_t c) { return us.chars_.at(c).key; };
    const struct {
        char32_t ch;
        char32_t usKey;
        bool shift, altGr;
    } changes[] = {
        {U'z', U'y', false, false}, {U'Z', U'y', true, false},  {U'y', U'z', false, false},
        {U'Y', U'z', true, false},  {U'ß', U'-', false, false}, {U'?', U'-', true, false},
        {U'\\', U'-', false, true}, {U'ẞ', U'-', true, true},   {U'€', U'e', false, true},
        {U'@', U'q', false, true},  {U'{', U'7', false, true},  {U'[', U'8', false, true},
        {U']', U'9', false, true},  {U'}', U'0', false, true},  {U'"', U'2', true, false},
        {U'ö', U';', false, false}, {U'Ö', U';', true, false},  {U'ä', U'\'', false, false},
        {U'Ä', U'\'', true, false}, {U'ü', U'[', false, false}, {U'Ü', U'[', true, false},
    };
    for (const auto& c : changes) layout.add(c.ch, usKey(c.usKey), c.shift, c.altGr);
    return layout;
}

FakeLayout& FakeLayout::setSpareKeys(std::vector<KeyCode> keys) {
    spares_ = std::move(keys);
    return *this;
}

FakeLayout& FakeLayout::setUnicodeForMissing(bool on) {
    unicode_ = on;
    return *this;
}

FakeLayout& FakeLayout::removeNamedKey(NamedKey key) {
    removed_.push_back(key);
    return *this;
}

KeyMapping FakeLayout::mapChar(char32_t ch) const {
    auto it = chars_.find(ch);
    if (it != chars_.end())
        return {KeyMapping::Kind::Key, it->second.key, it->second.shift, it->second.altGr, 0};
    const char32_t other = otherCase(ch);
    if (unicode_)
        return {KeyMapping::Kind::Unicode,
                0,
                false,
                false,
                static_cast<std::uint32_t>(ch),
                isLower(ch) ? static_cast<std::uint32_t>(other) : 0u};
    if (other == 0) return {KeyMapping::Kind::Spare, 0, false, false, static_cast<std::uint32_t>(ch)};
    const char32_t lower = isLower(ch) ? ch : other;
    const char32_t upper = isLower(ch) ? other : ch;
    return {KeyMapping::Kind::Spare,          0, ch == upper, false, static_cast<std::uint32_t>(lower),
            static_cast<std::uint32_t>(upper)};
}

KeyMapping FakeLayout::mapKey(NamedKey key) const {
    if (std::find(removed_.begin(), removed_.end(), key) != removed_.end())
        return {KeyMapping::Kind::Spare, 0, false, false, 0x10000000u + static_cast<std::uint32_t>(key)};
    return {KeyMapping::Kind::Key, keyOf(key), false, false, 0};
}

KeyCode FakeLayout::modifierKey(Modifier m) const {
    switch (m) {
    case Modifier::Shift: return kShift;
    case Modifier::Ctrl: return kCtrl;
    case Modifier::Alt: return kAlt;
    }
    return kShift;
}

std::vector<KeyCode> FakeLayout::altGrKeys() const {
    if (!hasAltGr_) return {};
    return {kAltGr};
}

std::vector<KeyCode> FakeLayout::spareKeys() const {
    return spares_;
}

std::optional<char32_t> FakeLayout::produces(KeyCode key, bool shift, bool altGr) const {
    for (const auto& [ch, ck] : chars_)
        if (ck.key == key && ck.shift == shift && ck.altGr == altGr) return ch;
    return std::nullopt;
}

std::optional<NamedKey> FakeLayout::namedKeyOf(KeyCode key) const {
    if (key < keyOf(NamedKey::Enter) || key > keyOf(NamedKey::Divide)) return std::nullopt;
    return static_cast<NamedKey>(key - keyOf(NamedKey::Enter));
}

std::unique_ptr<KeyboardLayout> RecordingKeyOutput::readLayout() {
    ++layoutReads_;
    layoutChanged_ = false;
    return std::make_unique<FakeLayout>(layout_);
}

LiveKeyboard RecordingKeyOutput::liveState() {
    return live_;
}

bool RecordingKeyOutput::send(const Step& step) {
    return sendAfter(step, 0);
}

bool RecordingKeyOutput::keepsPauseBetween(const Step& before, const Step& after) const {
    auto isKeyEvent = [](const Step& s) { return s.kind == Step::Kind::Down || s.kind == Step::Kind::Up; };
    return keepsPauses_ && isKeyEvent(before) && isKeyEvent(after);
}

bool RecordingKeyOutput::sendAfter(const Step& step, int pauseMs) {
    const int n = sent_++;
    if (refuseFrom_ >= 0 && n >= refuseFrom_ && n < refuseFrom_ + refuseCount_) {
        ++refused_;
        return false;
    }
    steps_.push_back(step);
    pausesBefore_.push_back(pauseMs);
    unflushed_ = pauseMs > 0 ? unflushed_ + 1 : 0;
    return true;
}

HeldKeys RecordingKeyOutput::held() const {
    HeldKeys held;
    for (const Step& s : steps_) held.takeIn(s);
    return held;
}

std::vector<KeyCode> RecordingKeyOutput::keysDown() const {
    return held().keysDown();
}

std::vector<KeyCode> RecordingKeyOutput::keysBound() const {
    return held().keysBound();
}

std::string simulateTyping(const std::vector<Step>& steps, const FakeLayout& layout, bool capsLockOn) {
    std::u32string out;
    std::set<KeyCode> down;
    std::map<KeyCode, std::pair<char32_t, char32_t>> bound;  // plain and shifted
    bool caps = capsLockOn;
    char16_t highSurrogate = 0;
    auto held = [&](KeyCode k) { return down.count(k) != 0; };
    auto shortcut = [&](std::u32string_view what) {
        out += U'<';
        if (held(FakeLayout::kCtrl)) out += U'^';
        if (held(FakeLayout::kAlt)) out += U'%';
        out += what;
        out += U'>';
    };
    for (const Step& s : steps) {
        switch (s.kind) {
        case Step::Kind::Up: down.erase(s.key); break;
        case Step::Kind::Bind:
            bound[s.key] = {static_cast<char32_t>(s.symbol),
                            static_cast<char32_t>(s.shiftedSymbol ? s.shiftedSymbol : s.symbol)};
            break;
        case Step::Kind::Unbind: bound.erase(s.key); break;
        case Step::Kind::UnicodeDown: {
            auto unit = static_cast<char16_t>(s.symbol);
            if (unit >= 0xD800 && unit < 0xDC00) {
                highSurrogate = unit;
            } else if (unit >= 0xDC00 && unit < 0xE000 && highSurrogate) {
                out += static_cast<char32_t>(0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
                highSurrogate = 0;
            } else {
                out += static_cast<char32_t>(unit);
            }
            break;
        }
        case Step::Kind::UnicodeUp:
        case Step::Kind::Wait: break;
        case Step::Kind::Down: {
            down.insert(s.key);
            const KeyCode k = s.key;
            if (k == FakeLayout::kShift || k == FakeLayout::kCtrl || k == FakeLayout::kAlt ||
                k == FakeLayout::kAltGr)
                break;
            const bool mods = held(FakeLayout::kCtrl) || held(FakeLayout::kAlt);
            std::optional<char32_t> ch;
            if (auto b = bound.find(k); b != bound.end()) {
                const char32_t sym = held(FakeLayout::kShift) ? b->second.second : b->second.first;
                if (sym >= 0x10000000u) {  // a named key bound to a spare key
                    auto name = namedKeyName(static_cast<NamedKey>(sym - 0x10000000u));
                    std::u32string n(name.begin(), name.end());
                    if (mods)
                        shortcut(n);
                    else
                        out += U"<" + n + U">";
                    break;
                }
                ch = sym;
            } else if (auto named = layout.namedKeyOf(k)) {
                if (*named == NamedKey::CapsLock) {
                    caps = !caps;
                    break;
                }
                auto name = namedKeyName(*named);
                std::u32string n(name.begin(), name.end());
                if (mods)
                    shortcut(n);
                else if (auto op = keypadCharacter(*named))
                    out += *op;
                else if (*named == NamedKey::Enter)
                    out += U'\n';
                else if (*named == NamedKey::Tab)
                    out += U'\t';
                else
                    out += U"<" + n + U">";
                break;
            } else {
                bool shift = held(FakeLayout::kShift);
                bool altGr = held(FakeLayout::kAltGr);
                ch = layout.produces(k, shift, altGr);
                if (ch && caps && isLetter(*ch)) ch = layout.produces(k, !shift, altGr);
                if (!ch) ch = U'\uFFFD';
            }
            if (mods)
                shortcut(std::u32string(1, *ch));
            else
                out += *ch;
            break;
        }
        }
    }
    return encodeUtf8(out);
}

}  // namespace murmex
