#include "platform/x11/x11_layout.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "platform/x11/x11_keysyms.h"

namespace murmex::x11 {
namespace {

// Enough for the different characters of most messages the layout lacks
// (a line of Cyrillic on a US layout holds some 30), so that one keymap
// change serves the whole message.
constexpr std::size_t kMaxSpareKeys = 64;

// The modifiers pressed for a level, cheapest first: the index is the rank.
enum Levels : int { kPlain = 0, kShift = 1, kAltGr = 2, kShiftAltGr = 3 };

class X11Layout final : public KeyboardLayout {
public:
    KeyMapping mapChar(char32_t ch) const override {
        auto it = chars_.find(ch);
        if (it != chars_.end()) return it->second;
        // Bound with its other case, if it has one, as on a real letter key.
        const auto keysym = static_cast<KeySym>(keysymForChar(ch));
        KeySym lower = NoSymbol, upper = NoSymbol;
        XConvertCase(keysym, &lower, &upper);
        KeyMapping m = spare(static_cast<std::uint32_t>(keysym));
        if (lower != upper && lower != NoSymbol && upper != NoSymbol) {
            m.symbol = static_cast<std::uint32_t>(lower);
            m.shiftedSymbol = static_cast<std::uint32_t>(upper);
            m.shift = keysym == upper;
        }
        return m;
    }

    KeyMapping mapKey(NamedKey key) const override {
        KeyCode code = named_[static_cast<std::size_t>(key)];
        if (code != 0) return KeyMapping{KeyMapping::Kind::Key, code, false, false, 0};
        return spare(keysymForNamedKey(key));
    }

    KeyCode modifierKey(Modifier m) const override { return modifiers_[static_cast<std::size_t>(m)]; }
    std::vector<KeyCode> altGrKeys() const override { return altGr_; }
    std::vector<KeyCode> spareKeys() const override { return spares_; }

    std::unordered_map<char32_t, KeyMapping> chars_;
    std::array<KeyCode, kNamedKeyCount> named_{};
    std::array<KeyCode, 3> modifiers_{};
    std::vector<KeyCode> altGr_;
    std::vector<KeyCode> spares_;

private:
    static KeyMapping spare(std::uint32_t keysym) {
        return KeyMapping{KeyMapping::Kind::Spare, 0, false, false, keysym};
    }
};

// The shift level a key type gives while exactly `mods` are down.
int levelFor(const XkbKeyTypeRec& type, unsigned mods) {
    unsigned relevant = mods & type.mods.mask;
    for (int i = 0; i < type.map_count; ++i) {
        const XkbKTMapEntryRec& entry = type.map[i];
        if (entry.active && entry.mods.mask == relevant) return entry.level;
    }
    return 0;
}

class Reader {
public:
    Reader(const XkbDescRec& xkb, int group) : xkb_(xkb), group_(group) {}

    std::unique_ptr<KeyboardLayout> read() {
        auto layout = std::make_unique<X11Layout>();
        findLevelThree();
        for (KeyCode key = xkb_.min_key_code; key <= xkb_.max_key_code; ++key) {
            int group = keyGroup(xkb_, key, group_);
            if (group < 0) continue;
            const XkbKeyTypeRec& type = *XkbKeyKeyType(const_cast<XkbDescPtr>(&xkb_), key, group);
            std::array<bool, XkbMaxShiftLevel + 1> seen{};
            for (int rank = kPlain; rank <= kShiftAltGr; ++rank) {
                bool altGr = rank & kAltGr;
                if (altGr && levelThree_ == 0) continue;
                unsigned mods = ((rank & kShift) ? ShiftMask : 0u) | (altGr ? levelThree_ : 0u);
                int level = levelFor(type, mods);
                if (level >= type.num_levels || seen[level]) continue;
                seen[level] = true;
                KeySym keysym = keysymAt(xkb_, key, group, level);
                if (rank == kPlain) noteNamedKey(*layout, key, keysym);
                noteChar(*layout, key, keysym, rank);
            }
        }
        for (const auto& [ch, m] : layout->chars_)
            if (m.altGr) {
                layout->altGr_ = {levelThreeKey_};
                break;
            }
        findModifierKeys(*layout);
        findSpareKeys(*layout);
        return layout;
    }

private:
    unsigned modmap(KeyCode key) const { return xkb_.map->modmap ? xkb_.map->modmap[key] : 0u; }

    KeySym plainKeysym(KeyCode key) const { return keysymAt(xkb_, key, keyGroup(xkb_, key, group_), 0); }

    // The modifier that the key types use for the third level, and its key.
    void findLevelThree() {
        for (KeySym wanted : {XK_ISO_Level3_Shift, XK_Mode_switch}) {
            for (KeyCode key = xkb_.min_key_code; key <= xkb_.max_key_code; ++key) {
                unsigned mods = modmap(key) & ~(ShiftMask | LockMask | ControlMask);
                if (mods == 0 || plainKeysym(key) != wanted) continue;
                levelThree_ = mods;
                levelThreeKey_ = key;
                return;
            }
        }
    }

    void noteNamedKey(X11Layout& layout, KeyCode key, KeySym keysym) {
        if (keysym == NoSymbol) return;
        for (std::size_t i = 0; i < layout.named_.size(); ++i)
            if (layout.named_[i] == 0 && keysymForNamedKey(static_cast<NamedKey>(i)) == keysym)
                layout.named_[i] = key;
    }

    void noteChar(X11Layout& layout, KeyCode key, KeySym keysym, int rank) {
        char32_t ch = charForKeysym(static_cast<std::uint32_t>(keysym));
        if (ch == 0) return;
        KeyMapping m{KeyMapping::Kind::Key, key, (rank & kShift) != 0, (rank & kAltGr) != 0, 0};
        auto [it, added] = layout.chars_.try_emplace(ch, m);
        // Keys come in rising order: a later key wins only with fewer modifiers.
        if (!added && rank < (it->second.shift ? kShift : 0) + (it->second.altGr ? kAltGr : 0))
            it->second = m;
    }

    void findModifierKeys(X11Layout& layout) {
        struct Wanted {
            Modifier modifier;
            unsigned mask;
            std::array<KeySym, 3> keysyms;
        };
        const Wanted wanted[] = {
            {Modifier::Shift, ShiftMask, {XK_Shift_L, XK_Shift_R, NoSymbol}},
            {Modifier::Ctrl, ControlMask, {XK_Control_L, XK_Control_R, NoSymbol}},
            {Modifier::Alt, Mod1Mask, {XK_Alt_L, XK_Alt_R, XK_Meta_L}},
        };
        for (const Wanted& w : wanted) {
            KeyCode chosen = 0;
            for (KeySym keysym : w.keysyms) {
                for (KeyCode key = xkb_.min_key_code; key <= xkb_.max_key_code && chosen == 0; ++key)
                    if (keysym != NoSymbol && (modmap(key) & w.mask) && plainKeysym(key) == keysym)
                        chosen = key;
            }
            // Else any key that sets the modifier.
            for (KeyCode key = xkb_.min_key_code; key <= xkb_.max_key_code && chosen == 0; ++key)
                if (modmap(key) & w.mask) chosen = key;
            layout.modifiers_[static_cast<std::size_t>(w.modifier)] = chosen;
        }
    }

    // The free keycodes, from the longest run of neighbours on: the keys of
    // one run are bound with one request. Never keycode 8, which some
    // programs take for no key at all.
    void findSpareKeys(X11Layout& layout) {
        std::vector<std::vector<KeyCode>> runs;
        bool inRun = false;
        for (KeyCode key = std::max<KeyCode>(xkb_.min_key_code, 9); key <= xkb_.max_key_code; ++key) {
            const bool free = !hasAnyKeysym(xkb_, key) && modmap(key) == 0;
            if (free && !inRun) runs.emplace_back();
            if (free) runs.back().push_back(key);
            inRun = free;
        }
        // Longest first; of runs as long, the higher one.
        std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
            return a.size() > b.size() || (a.size() == b.size() && a.front() > b.front());
        });
        for (const std::vector<KeyCode>& run : runs)
            for (KeyCode key : run)
                if (layout.spares_.size() < kMaxSpareKeys) layout.spares_.push_back(key);
    }

    const XkbDescRec& xkb_;
    int group_;
    unsigned levelThree_ = 0;
    KeyCode levelThreeKey_ = 0;
};

class EmptyLayout final : public KeyboardLayout {
public:
    KeyMapping mapChar(char32_t ch) const override {
        return KeyMapping{KeyMapping::Kind::Spare, 0, false, false, keysymForChar(ch)};
    }
    KeyMapping mapKey(NamedKey key) const override {
        return KeyMapping{KeyMapping::Kind::Spare, 0, false, false, keysymForNamedKey(key)};
    }
    KeyCode modifierKey(Modifier) const override { return 0; }
    std::vector<KeyCode> altGrKeys() const override { return {}; }
    std::vector<KeyCode> spareKeys() const override { return {}; }
};

}  // namespace

std::unique_ptr<KeyboardLayout> layoutFromKeymap(const XkbDescRec& xkb, int group) {
    return Reader(xkb, group).read();
}

std::unique_ptr<KeyboardLayout> emptyLayout() {
    return std::make_unique<EmptyLayout>();
}

}  // namespace murmex::x11
