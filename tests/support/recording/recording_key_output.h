// A key output that records every step instead of typing, over a keyboard
// layout given as a table. With simulateTyping() it tells what a text field
// would receive, so the whole road from message to key presses can be checked
// without a display.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/keys.h"

namespace murmex {

class HeldKeys;

class FakeLayout final : public KeyboardLayout {
public:
    struct CharKey {
        KeyCode key;
        bool shift;
        bool altGr;
    };

    // A US layout with no AltGr level.
    static FakeLayout us();
    // A German-like layout: y and z swapped, ß and umlauts plain, € @ { [ ] } \ ~
    // on AltGr, ẞ on Shift+AltGr.
    static FakeLayout german();

    static constexpr KeyCode kShift = 50, kCtrl = 37, kAlt = 64, kAltGr = 108;

    // Characters the layout lacks go to these keys (X11 style); empty: no spare keys.
    FakeLayout& setSpareKeys(std::vector<KeyCode> keys);
    // Characters the layout lacks are sent as Unicode units (Windows style).
    FakeLayout& setUnicodeForMissing(bool on);
    // Removes a named key from the layout, so it must go through a spare key.
    FakeLayout& removeNamedKey(NamedKey key);

    KeyMapping mapChar(char32_t ch) const override;
    KeyMapping mapKey(NamedKey key) const override;
    KeyCode modifierKey(Modifier m) const override;
    std::vector<KeyCode> altGrKeys() const override;
    std::vector<KeyCode> spareKeys() const override;

    // The character a key gives at a level, if any.
    std::optional<char32_t> produces(KeyCode key, bool shift, bool altGr) const;
    std::optional<NamedKey> namedKeyOf(KeyCode key) const;
    static KeyCode keyOf(NamedKey key) { return 120 + static_cast<KeyCode>(key); }

private:
    void add(char32_t ch, KeyCode key, bool shift, bool altGr);

    std::map<char32_t, CharKey> chars_;
    std::vector<NamedKey> removed_;
    std::vector<KeyCode> spares_{230, 231, 232};
    bool unicode_ = false;
    bool hasAltGr_ = false;
};

class RecordingKeyOutput final : public KeyOutput {
public:
    explicit RecordingKeyOutput(FakeLayout layout = FakeLayout::us()) : layout_(std::move(layout)) {}

    std::unique_ptr<KeyboardLayout> readLayout() override;
    LiveKeyboard liveState() override;
    bool send(const Step& step) override;
    // As the X11 output does once keepPauses() is called: the pause between two
    // key events is left to the output.
    bool keepsPauseBetween(const Step& before, const Step& after) const override;
    bool sendAfter(const Step& step, int pauseMs) override;
    void flush() override { unflushed_ = 0; }
    void keepPauses() { keepsPauses_ = true; }
    bool layoutChanged() override { return layoutChanged_; }
    // As a busy system that is still playing what it was sent.
    bool behind() override { return behind_; }
    void fallBehind(bool behind) { behind_ = behind; }
    // As when the user switches the layout: told until the layout is read again.
    void changeLayout(FakeLayout layout) {
        layout_ = std::move(layout);
        layoutChanged_ = true;
    }
    // Steps sent after a pause and not flushed since, as a real buffer would hold them.
    int unflushed() const { return unflushed_; }
    // The pause each recorded step was sent after (0: sent to go at once).
    const std::vector<int>& pausesBefore() const { return pausesBefore_; }

    FakeLayout& layout() { return layout_; }
    const FakeLayout& layout() const { return layout_; }
    LiveKeyboard& live() { return live_; }
    const std::vector<Step>& steps() const { return steps_; }
    void clear() {
        steps_.clear();
        pausesBefore_.clear();
    }
    // Refuse `count` steps from the n-th sent (counting from 0), as blocked input does.
    void refuse(int from, int count = 1) {
        refuseFrom_ = from;
        refuseCount_ = count;
    }
    int refused() const { return refused_; }
    int layoutReads() const { return layoutReads_; }
    // Keys down and spare keys bound after the steps sent so far.
    std::vector<KeyCode> keysDown() const;
    std::vector<KeyCode> keysBound() const;

private:
    HeldKeys held() const;

    FakeLayout layout_;
    LiveKeyboard live_;
    std::vector<Step> steps_;
    std::vector<int> pausesBefore_;
    bool keepsPauses_ = false;
    bool layoutChanged_ = false;
    bool behind_ = false;
    int unflushed_ = 0;
    int refuseFrom_ = -1;
    int refuseCount_ = 0;
    int refused_ = 0;
    int sent_ = 0;
    int layoutReads_ = 0;
};

// What a text field receives from the steps: text as UTF-8, Enter as "\n",
// Tab as "\t", the keypad's + - * / as those characters, other named keys as
// "<NAME>", and keys pressed with Ctrl or Alt held as "<^x>", "<%x>", "<^%x>"
// (shortcuts, not text).
std::string simulateTyping(const std::vector<Step>& steps, const FakeLayout& layout, bool capsLockOn = false);

}  // namespace murmex
