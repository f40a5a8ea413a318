#include "core/planner.h"

#include <algorithm>
#include <array>

namespace murmex {
namespace {

// The keys held at one moment: a handful at most, so a flat list searched from
// end to end beats a tree, and the first sixteen take no heap memory at all
// (a message presses thousands of keys, and a tree allocates for each).
template <typename T>
class FewKeys {
public:
    FewKeys() = default;
    template <typename It>
    FewKeys(It begin, It end) {
        for (; begin != end; ++begin) push(*begin);
    }

    bool contains(T key) const { return find(key) != kNone; }
    bool insert(T key) {
        if (contains(key)) return false;
        push(key);
        return true;
    }
    // Takes one copy of the key out; false when there was none.
    bool erase(T key) {
        const std::size_t at = find(key);
        if (at == kNone) return false;
        slot(at) = slot(size_ - 1);
        if (size_ > kInline) more_.pop_back();
        --size_;
        return true;
    }
    bool empty() const { return size_ == 0; }
    std::vector<T> items() const {
        std::vector<T> all;
        all.reserve(size_);
        for (std::size_t i = 0; i < size_; ++i) all.push_back(slot(i));
        return all;
    }

private:
    static constexpr std::size_t kInline = 16;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    T& slot(std::size_t i) { return i < kInline ? inline_[i] : more_[i - kInline]; }
    const T& slot(std::size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }
    std::size_t find(T key) const {
        const auto inlineEnd = inline_.begin() + static_cast<std::ptrdiff_t>(std::min(size_, kInline));
        const auto inInline = std::find(inline_.begin(), inlineEnd, key);
        if (inInline != inlineEnd) return static_cast<std::size_t>(inInline - inline_.begin());
        const auto inMore = std::find(more_.begin(), more_.end(), key);
        return inMore != more_.end() ? kInline + static_cast<std::size_t>(inMore - more_.begin()) : kNone;
    }
    void push(T key) {
        if (size_ < kInline)
            inline_[size_] = key;
        else
            more_.push_back(key);
        ++size_;
    }

    std::array<T, kInline> inline_{};
    std::vector<T> more_;
    std::size_t size_ = 0;
};

class Planner {
public:
    Planner(const KeyboardLayout& layout, const Pacing& pacing)
        : layout_(layout), pacing_(pacing), altGr_(layout.altGrKeys()), spares_(layout.spareKeys()) {
        slots_.resize(spares_.size());
    }

    std::vector<Step> run(const std::vector<KeyEvent>& events, const PlanContext& context) {
        // A character takes two to six steps; most take two.
        steps_.reserve(2 * events.size() + context.releaseFirst.size() + 8);
        for (KeyCode key : context.releaseFirst) emit({Step::Kind::Up, key, 0, pacing_.modifierSettleMs});
        std::optional<KeyMapping> caps;
        if (context.capsLockOn) {
            KeyMapping m = layout_.mapKey(NamedKey::CapsLock);
            if (m.kind == KeyMapping::Kind::Key) {
                caps = m;
                tap(m.key, false);
            }
        }
        mappings_.resize(events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            const KeyEvent& e = events[i];
            if (e.kind == KeyEvent::Kind::Key) mappings_[i] = layout_.mapKey(e.key);
            if (e.kind == KeyEvent::Kind::Char) mappings_[i] = layout_.mapChar(e.ch);
        }
        for (std::size_t i = 0; i < events.size(); ++i) {
            const KeyEvent& e = events[i];
            switch (e.kind) {
            case KeyEvent::Kind::ModifierDown:
                down(layout_.modifierKey(e.modifier), pacing_.modifierSettleMs);
                if (e.modifier == Modifier::Shift) shiftHeldByString_ = true;
                break;
            case KeyEvent::Kind::ModifierUp:
                up(layout_.modifierKey(e.modifier), pacing_.modifierSettleMs);
                if (e.modifier == Modifier::Shift) shiftHeldByString_ = false;
                break;
            case KeyEvent::Kind::Key: press(mappings_[i], e.key == NamedKey::F12, 0, i); break;
            case KeyEvent::Kind::Char: press(mappings_[i], false, e.ch, i); break;
            }
        }
        // Anything still down (only a malformed event list leaves some) goes up.
        std::vector<KeyCode> still = downs_.items();
        std::sort(still.begin(), still.end());
        for (KeyCode key : still) up(key, pacing_.modifierSettleMs);
        giveBackSpares();
        if (caps) tap(caps->key, false);
        return std::move(steps_);
    }

private:
    void emit(Step step) { steps_.push_back(step); }

    void down(KeyCode key, int pause, bool hotKey = false) {
        if (!downs_.insert(key)) return;  // already down: never pressed twice
        emit({Step::Kind::Down, key, 0, pause, hotKey});
    }

    void up(KeyCode key, int pause, bool hotKey = false) {
        if (!downs_.erase(key)) return;
        emit({Step::Kind::Up, key, 0, pause, hotKey});
    }

    void tap(KeyCode key, bool hotKey) {
        // A key the string already holds is pressed anew: up, then down again.
        bool wasDown = downs_.contains(key);
        if (wasDown) up(key, pacing_.keyGapMs);
        down(key, pacing_.keyHoldMs, hotKey);
        up(key, pacing_.keyGapMs, hotKey);
        if (wasDown) down(key, pacing_.modifierSettleMs);
    }

    void press(const KeyMapping& m, bool hotKey, char32_t ch, std::size_t at) {
        switch (m.kind) {
        case KeyMapping::Kind::Key: return pressWithLevels(m, hotKey);
        case KeyMapping::Kind::Spare: return pressSpare(m.symbol, hotKey, at);
        case KeyMapping::Kind::Unicode:
            if (ch == 0) return;  // a named key always has a key of its own
            if (ch >= 0x10000 && ch <= 0x10FFFF) {
                // Beyond the first plane: a surrogate pair, one unit after the other.
                const char32_t v = ch - 0x10000;
                pressUnit(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
                pressUnit(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
            } else {
                pressUnit(static_cast<std::uint16_t>(ch));
            }
            return;
        }
    }

    void pressUnit(std::uint16_t unit) {
        emit({Step::Kind::UnicodeDown, 0, unit, pacing_.keyHoldMs});
        emit({Step::Kind::UnicodeUp, 0, unit, pacing_.keyGapMs});
    }

    void pressWithLevels(const KeyMapping& m, bool hotKey) {
        // Pressed for this key alone, released after it in the reverse order.
        auto hold = [&](KeyCode key) {
            if (downs_.contains(key)) return;
            down(key, pacing_.modifierSettleMs);
            extra_.push_back(key);
        };
        if (m.altGr)
            for (KeyCode key : altGr_) hold(key);
        if (m.shift && !shiftHeldByString_) hold(layout_.modifierKey(Modifier::Shift));
        tap(m.key, hotKey);
        while (!extra_.empty()) {
            up(extra_.back(), pacing_.modifierSettleMs);
            extra_.pop_back();
        }
    }

    struct Slot {
        bool bound = false;
        std::uint32_t symbol = 0;
        bool pressed = false;  // pressed since it was bound: its press may be unread yet
    };

    void pressSpare(std::uint32_t symbol, bool hotKey, std::size_t at) {
        if (spares_.empty()) return;  // nowhere to put it: the character is left out
        auto slotOf = [&](std::uint32_t wanted) {
            for (std::size_t i = 0; i < slots_.size(); ++i)
                if (slots_[i].bound && slots_[i].symbol == wanted) return i;
            return slots_.size();
        };
        std::size_t chosen = slotOf(symbol);
        if (chosen == slots_.size()) {
            bindChunk(at);
            chosen = slotOf(symbol);
        }
        slots_[chosen].pressed = true;
        tap(spares_[chosen], hotKey);
    }

    // Binds the missing characters from event `at` on, as many different
    // ones as there are spare keys, in one go: a keymap change makes every
    // receiver read the whole keymap again, so one per message (or per chunk
    // of a message with more of them than spare keys) and not one per
    // character. A character of the chunk already bound keeps its key. A key
    // pressed since it was bound is bound anew only once the target has had
    // time to read that press: a receiver that reads the keymap when it
    // reads a key (Xlib does) would take the new binding for the old press.
    void bindChunk(std::size_t at) {
        std::vector<std::uint32_t> wanted;
        for (std::size_t i = at; i < mappings_.size() && wanted.size() < slots_.size(); ++i) {
            const KeyMapping& m = mappings_[i];
            if (m.kind == KeyMapping::Kind::Spare &&
                std::find(wanted.begin(), wanted.end(), m.symbol) == wanted.end())
                wanted.push_back(m.symbol);
        }
        auto isWanted = [&](const Slot& s) {
            return s.bound && std::find(wanted.begin(), wanted.end(), s.symbol) != wanted.end();
        };
        std::vector<std::uint32_t> missing;
        for (std::uint32_t symbol : wanted)
            if (std::none_of(slots_.begin(), slots_.end(),
                             [&](const Slot& s) { return s.bound && s.symbol == symbol; }))
                missing.push_back(symbol);
        // Keys never pressed in this message first: they need no wait.
        std::vector<std::size_t> free;
        for (bool pressed : {false, true})
            for (std::size_t i = 0; i < slots_.size(); ++i)
                if (!isWanted(slots_[i]) && slots_[i].pressed == pressed) free.push_back(i);
        free.resize(missing.size());
        if (std::any_of(free.begin(), free.end(), [&](std::size_t i) { return slots_[i].pressed; }))
            settleSpares();
        for (std::size_t n = 0; n < missing.size(); ++n) {
            Slot& slot = slots_[free[n]];
            slot = Slot{true, missing[n], false};
            const bool last = n + 1 == missing.size();
            emit({Step::Kind::Bind, spares_[free[n]], missing[n], last ? pacing_.spareBindMs : 0});
        }
    }

    // The pause before a spare key that was pressed is bound anew or given
    // back: from the moment the system has played its release.
    void settleSpares() {
        Step wait{Step::Kind::Wait, 0, 0, pacing_.spareReleaseMs};
        wait.afterPlayed = true;
        emit(wait);
    }

    void giveBackSpares() {
        bool any = std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.bound; });
        if (!any) return;
        if (std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.pressed; }))
            settleSpares();
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i].bound) continue;
            emit({Step::Kind::Unbind, spares_[i], slots_[i].symbol, 0});
            slots_[i] = Slot{};
        }
    }

    const KeyboardLayout& layout_;
    const Pacing& pacing_;
    const std::vector<KeyCode> altGr_;
    std::vector<KeyCode> spares_;
    std::vector<Slot> slots_;
    std::vector<KeyMapping> mappings_;  // of each event; a key event's only
    FewKeys<KeyCode> downs_;
    std::vector<KeyCode> extra_;  // modifiers held for the key being pressed; empty between keys
    bool shiftHeldByString_ = false;
    std::vector<Step> steps_;
};

}  // namespace

std::vector<Step> planKeys(const std::vector<KeyEvent>& events, const KeyboardLayout& layout,
                           const PlanContext& context, const Pacing& pacing) {
    return Planner(layout, pacing).run(events, context);
}

bool isBalanced(const std::vector<Step>& steps, const std::vector<KeyCode>& releasedFirst) {
    FewKeys<KeyCode> down;
    FewKeys<KeyCode> bound;
    FewKeys<std::uint32_t> unicodeDown;
    FewKeys<KeyCode> mayRelease(releasedFirst.begin(), releasedFirst.end());
    FewKeys<KeyCode> unread;  // spare keys pressed since the last wait for the system to play them
    for (const Step& s : steps) {
        switch (s.kind) {
        case Step::Kind::Down:
            if (!down.insert(s.key)) return false;
            break;
        case Step::Kind::Up:
            if (!down.erase(s.key) && !mayRelease.erase(s.key)) return false;
            if (bound.contains(s.key)) unread.insert(s.key);
            break;
        case Step::Kind::Bind:
            // Never rebind a key that is down, or whose press may be unread.
            if (down.contains(s.key) || unread.contains(s.key)) return false;
            bound.insert(s.key);
            break;
        case Step::Kind::Unbind:
            if (down.contains(s.key) || unread.contains(s.key) || !bound.erase(s.key)) return false;
            break;
        case Step::Kind::UnicodeDown:
            if (!unicodeDown.insert(s.symbol)) return false;
            break;
        case Step::Kind::UnicodeUp:
            if (!unicodeDown.erase(s.symbol)) return false;
            break;
        case Step::Kind::Wait:
            if (s.afterPlayed) unread = {};
            break;
        }
    }
    return down.empty() && bound.empty() && unicodeDown.empty();
}

}  // namespace murmex
