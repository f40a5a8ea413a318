#include "core/planner.h"

#include <algorithm>

#include "core/held_keys.h"

namespace murmex {
namespace {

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
            // A keymap without a Shift key (Xwayland's, now and then, while
            // another keyboard's is in use) gets each case on a key of its own.
            KeyMapping& m = mappings_[i];
            if (m.kind == KeyMapping::Kind::Spare && m.shiftedSymbol != 0 &&
                layout_.modifierKey(Modifier::Shift) == 0)
                m = {KeyMapping::Kind::Spare, 0, false, false, m.shift ? m.shiftedSymbol : m.symbol, 0};
        }
        findNextUses();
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
        for (KeyCode key : held_.keysDown()) up(key, pacing_.modifierSettleMs);
        giveBackSpares();
        if (caps) tap(caps->key, false);
        return std::move(steps_);
    }

private:
    void emit(Step step) {
        // The time the target has had for sure: the pauses the system plays
        // with the key events, and the waits counted from when it has played
        // them all.
        if (leftToTheSystem(step) || step.afterPlayed) now_ += step.pauseMs;
        steps_.push_back(step);
    }

    void down(KeyCode key, int pause, bool hotKey = false) {
        const Step step{Step::Kind::Down, key, 0, pause, hotKey};
        if (held_.takeIn(step)) emit(step);  // else already down: never pressed twice
    }

    void up(KeyCode key, int pause, bool hotKey = false) {
        const Step step{Step::Kind::Up, key, 0, pause, hotKey};
        if (held_.takeIn(step)) emit(step);
    }

    void tap(KeyCode key, bool hotKey) {
        // A key the string already holds is pressed anew: up, then down again.
        bool wasDown = held_.isDown(key);
        if (wasDown) up(key, pacing_.keyGapMs);
        down(key, pacing_.keyHoldMs, hotKey);
        up(key, pacing_.keyGapMs, hotKey);
        if (wasDown) down(key, pacing_.modifierSettleMs);
    }

    void press(const KeyMapping& m, bool hotKey, char32_t ch, std::size_t at) {
        switch (m.kind) {
        case KeyMapping::Kind::Key: return pressWithLevels(m, hotKey);
        case KeyMapping::Kind::Spare: return pressSpare(m, hotKey, at);
        case KeyMapping::Kind::Unicode:
            if (ch == 0) return;  // a named key always has a key of its own
            // A held Shift types the character as a key with both cases would.
            if (shiftHeldByString_ && m.shiftedSymbol != 0) ch = m.shiftedSymbol;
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
            if (held_.isDown(key)) return;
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

    // A spare key holds one pair of keysyms: a character's lower and upper
    // case at its first two levels, as on a real letter key, or one keysym
    // at both.
    struct Pair {
        std::uint32_t plain = 0;
        std::uint32_t shifted = 0;
        friend bool operator==(const Pair&, const Pair&) = default;
    };
    static Pair pairOf(const KeyMapping& m) {
        return {m.symbol, m.shiftedSymbol ? m.shiftedSymbol : m.symbol};
    }

    static constexpr std::size_t kNever = static_cast<std::size_t>(-1);

    struct Slot {
        bool bound = false;
        Pair pair;
        bool pressed = false;          // pressed since it was bound
        long releasedAt = 0;           // when its last release is due, in the plan's time
        std::size_t nextUse = kNever;  // the next event that needs its pair
    };

    // The next event after `at` that needs the same pair as event `at`.
    std::size_t nextUseAfter(std::size_t at) const { return nextUse_[at]; }

    void findNextUses() {
        nextUse_.assign(mappings_.size(), kNever);
        // The events that need a spare key, in order of their pair and then
        // of their place: each one's next use is the entry after it, when
        // that needs the same pair. Sorted rather than looked up pair by
        // pair: a message may need hundreds of different ones.
        std::vector<std::pair<std::uint64_t, std::size_t>> uses;
        for (std::size_t i = 0; i < mappings_.size(); ++i) {
            if (mappings_[i].kind != KeyMapping::Kind::Spare) continue;
            const Pair p = pairOf(mappings_[i]);
            uses.emplace_back(std::uint64_t{p.plain} << 32 | p.shifted, i);
        }
        std::sort(uses.begin(), uses.end());
        for (std::size_t n = 0; n + 1 < uses.size(); ++n)
            if (uses[n].first == uses[n + 1].first) nextUse_[uses[n].second] = uses[n + 1].second;
    }

    std::size_t slotOf(const Pair& p) const {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].bound && slots_[i].pair == p) return i;
        return slots_.size();
    }

    // A key whose target may still be reading a press of it must keep its
    // keysyms: a receiver that looks a key up only when it gets to it (Xlib
    // does) would take a new binding for the old press. The pauses after key
    // events go to the system with them, in order, and it plays them however
    // far behind it runs; so their sum since the key's last release is time
    // the target had. (A Wait or a Bind is the program's own pause.)
    bool settled(const Slot& s) const { return !s.pressed || now_ - s.releasedAt >= pacing_.spareReleaseMs; }

    void pressSpare(const KeyMapping& m, bool hotKey, std::size_t at) {
        if (spares_.empty()) return;  // nowhere to put it: the character is left out
        const Pair pair = pairOf(m);
        std::size_t chosen = slotOf(pair);
        if (chosen == slots_.size()) {
            bindAhead(at);
            chosen = slotOf(pair);
        }
        Slot& slot = slots_[chosen];
        slot.nextUse = nextUseAfter(at);
        slot.pressed = true;
        // The upper case is a Shift away, unless the string holds Shift already:
        // then the key gives its upper case, as a real key does.
        const bool holdShift = m.shift && !shiftHeldByString_;
        const KeyCode shift = layout_.modifierKey(Modifier::Shift);
        if (holdShift && !held_.isDown(shift)) {
            down(shift, pacing_.modifierSettleMs);
            tap(spares_[chosen], hotKey);
            slot.releasedAt = now_ - steps_.back().pauseMs;
            up(shift, pacing_.modifierSettleMs);
        } else {
            tap(spares_[chosen], hotKey);
            slot.releasedAt = now_ - steps_.back().pauseMs;
        }
    }

    // Binds the pair that event `at` needs, and with it the pairs that the
    // events after it need next, as many as there are keys free for them: a
    // keymap change makes every receiver read the keymap again, so it comes
    // once per message, or once per stretch of a message with more missing
    // characters than spare keys, not once per character. A key is free when
    // it is unbound, or settled and its pair not needed before the one it
    // gets; of those, the one needed again last goes first.
    void bindAhead(std::size_t at) {
        auto freeSlot = [&](std::size_t neededAt, const std::vector<bool>& taken) {
            std::size_t best = slots_.size();
            for (std::size_t i = 0; i < slots_.size(); ++i) {
                const Slot& s = slots_[i];
                if (taken[i] || (s.bound && (!settled(s) || (s.nextUse != kNever && s.nextUse <= neededAt))))
                    continue;
                auto rank = [](const Slot& x) { return x.bound ? x.nextUse : kNever; };
                if (best == slots_.size() || (!s.bound && slots_[best].bound) ||
                    (s.bound == slots_[best].bound && rank(s) > rank(slots_[best])))
                    best = i;
            }
            return best;
        };
        std::vector<bool> taken(slots_.size(), false);
        // No key free: wait until a quarter of them are (or as many as the
        // rest of the message needs). Freeing one key at a time would change
        // the keymap for nearly every character, and each change has every
        // client read the keymap again; freeing them all costs the whole
        // settling time.
        if (freeSlot(at, taken) == slots_.size())
            settle(std::max<std::size_t>(1, unboundPairsFrom(at, slots_.size() / 4)));
        struct Binding {
            std::size_t slot;
            Pair pair;
            std::size_t firstUse;  // the first event from `at` on that needs it
        };
        std::vector<Binding> binds;
        for (std::size_t i = at; i < mappings_.size() && binds.size() < slots_.size(); ++i) {
            if (mappings_[i].kind != KeyMapping::Kind::Spare) continue;
            const Pair p = pairOf(mappings_[i]);
            const std::size_t held = slotOf(p);
            if (held != slots_.size()) {
                taken[held] = true;  // bound already: it stays
                continue;
            }
            if (std::any_of(binds.begin(), binds.end(), [&](const Binding& b) { return b.pair == p; }))
                continue;
            const std::size_t slot = freeSlot(i, taken);
            if (slot == slots_.size()) break;
            taken[slot] = true;
            binds.push_back({slot, p, i});
        }
        for (std::size_t n = 0; n < binds.size(); ++n) {
            const auto& [index, p, firstUse] = binds[n];
            slots_[index] = Slot{true, p, false, 0, firstUse};
            const bool last = n + 1 == binds.size();
            Step bind{Step::Kind::Bind, spares_[index], p.plain, last ? pacing_.spareBindMs : 0};
            bind.shiftedSymbol = p.shifted;
            emit(bind);
        }
    }

    // How long from now until the slot is settled.
    long settlesIn(const Slot& s) const {
        return settled(s) ? 0 : pacing_.spareReleaseMs - (now_ - s.releasedAt);
    }

    // Waits until the system has played every step so far, and then until
    // `count` of the bound keys are settled (all of them, when there are no
    // more). `count` is at least 1.
    void settle(std::size_t count) {
        std::vector<long> waits;
        for (const Slot& s : slots_)
            if (s.bound) waits.push_back(settlesIn(s));
        if (waits.empty()) return;
        std::sort(waits.begin(), waits.end());
        const long wait = waits[std::min(count, waits.size()) - 1];
        if (wait <= 0) return;
        Step step{Step::Kind::Wait, 0, 0, static_cast<int>(wait)};
        step.afterPlayed = true;
        emit(step);
    }

    // The pairs that events from `at` on need and no key holds, counted up to `most`.
    std::size_t unboundPairsFrom(std::size_t at, std::size_t most) const {
        std::vector<Pair> seen;
        for (std::size_t i = at; i < mappings_.size() && seen.size() < most; ++i) {
            if (mappings_[i].kind != KeyMapping::Kind::Spare) continue;
            const Pair p = pairOf(mappings_[i]);
            if (slotOf(p) == slots_.size() && std::find(seen.begin(), seen.end(), p) == seen.end())
                seen.push_back(p);
        }
        return seen.size();
    }

    void giveBackSpares() {
        bool any = std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.bound; });
        if (!any) return;
        // Waited for from the moment the system has played the last key: the
        // pause after a message's last key leaves the program's timer, not
        // the key events' own schedule.
        settle(slots_.size());
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i].bound) continue;
            emit({Step::Kind::Unbind, spares_[i], slots_[i].pair.plain, 0});
            slots_[i] = Slot{};
        }
    }

    const KeyboardLayout& layout_;
    const Pacing& pacing_;
    const std::vector<KeyCode> altGr_;
    std::vector<KeyCode> spares_;
    std::vector<Slot> slots_;
    std::vector<KeyMapping> mappings_;  // of each event; a key event's only
    std::vector<std::size_t> nextUse_;  // of each event that needs a spare key
    long now_ = 0;                      // the sum of the key events' pauses so far
    HeldKeys held_;                     // the keys down; spare keys are in slots_
    std::vector<KeyCode> extra_;        // modifiers held for the key being pressed; empty between keys
    bool shiftHeldByString_ = false;
    std::vector<Step> steps_;
};

}  // namespace

std::vector<Step> planKeys(const std::vector<KeyEvent>& events, const KeyboardLayout& layout,
                           const PlanContext& context, const Pacing& pacing) {
    return Planner(layout, pacing).run(events, context);
}

}  // namespace murmex
