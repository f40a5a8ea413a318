// The layout snapshot, read from the private server's real XKB keymaps.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/x11/x11_key_output.h"
#include "platform/x11/x11_keysyms.h"
#include "x_fixture.h"

namespace murmex::testing {
namespace {

class X11LayoutTest : public XServerTest {
protected:
    void SetUp() override {
        XServerTest::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        output_ = X11KeyOutput::open(display().c_str(), &error);
        ASSERT_TRUE(output_) << error;
    }

    // Checks a Key mapping against the server's own table for that keycode:
    // the core mapping holds group 1 at levels 1 and 2 in its first two places.
    void expectKey(const KeyboardLayout& layout, char32_t ch, bool shift) {
        SCOPED_TRACE(::testing::PrintToString(static_cast<unsigned>(ch)));
        KeyMapping m = layout.mapChar(ch);
        ASSERT_EQ(m.kind, KeyMapping::Kind::Key);
        EXPECT_EQ(m.shift, shift);
        EXPECT_FALSE(m.altGr);
        std::vector<std::uint32_t> keysyms = checker_->keysyms(m.key);
        ASSERT_GE(keysyms.size(), 2u);
        EXPECT_EQ(keysyms[shift ? 1 : 0], x11::keysymForChar(ch));
    }

    std::unique_ptr<X11KeyOutput> output_;
};

TEST_F(X11LayoutTest, UsLayoutTypesTextOnItsOwnKeys) {
    auto layout = output_->readLayout();
    expectKey(*layout, U'a', false);
    expectKey(*layout, U'A', true);
    expectKey(*layout, U' ', false);
    expectKey(*layout, U'1', false);
    expectKey(*layout, U'!', true);
    expectKey(*layout, U'@', true);
    expectKey(*layout, U'}', true);
    // '<' is Shift on the comma key, and plain on the extra key of a 105-key
    // keyboard: the key that needs fewer modifiers wins.
    expectKey(*layout, U'<', false);
    EXPECT_EQ(layout->mapChar(U'!').key, layout->mapChar(U'1').key);
    EXPECT_EQ(layout->mapChar(U'A').key, layout->mapChar(U'a').key);
}

TEST_F(X11LayoutTest, CharactersMissingFromTheLayoutGoToSpareKeys) {
    auto layout = output_->readLayout();
    struct Case {
        char32_t ch;
        const char* keysym;
    };
    for (const Case& c :
         {Case{U'é', "eacute"}, Case{U'€', "EuroSign"}, Case{U'ß', "ssharp"}, Case{U'😀', "U1F600"}}) {
        KeyMapping m = layout->mapChar(c.ch);
        EXPECT_EQ(m.kind, KeyMapping::Kind::Spare) << c.keysym;
        EXPECT_EQ(m.symbol, keysymNamed(c.keysym)) << c.keysym;
    }
    // The keypad's '+' is no key for text: it is typed with Shift on '='.
    expectKey(*layout, U'+', true);
}

TEST_F(X11LayoutTest, NamedKeysAreFoundUnshiftedOrGoToSpareKeys) {
    auto layout = output_->readLayout();
    for (NamedKey key : {NamedKey::Enter, NamedKey::F12, NamedKey::Add, NamedKey::Tab, NamedKey::Left})
        EXPECT_EQ(layout->mapKey(key).kind, KeyMapping::Kind::Key) << namedKeyName(key);
    for (int i = 0; i < x11::kNamedKeyCount; ++i) {
        auto key = static_cast<NamedKey>(i);
        SCOPED_TRACE(namedKeyName(key));
        std::uint32_t keysym = x11::keysymForNamedKey(key);
        KeyMapping m = layout->mapKey(key);
        if (m.kind == KeyMapping::Kind::Key) {
            ASSERT_FALSE(checker_->keysyms(m.key).empty());
            EXPECT_EQ(checker_->keysyms(m.key)[0], keysym);
        } else {
            EXPECT_EQ(m.kind, KeyMapping::Kind::Spare);
            EXPECT_EQ(m.symbol, keysym);
        }
    }
    // Break is Ctrl+Pause on a PC keyboard, so it gets a key of its own.
    EXPECT_EQ(layout->mapKey(NamedKey::Break).kind, KeyMapping::Kind::Spare);
}

TEST_F(X11LayoutTest, ModifierKeysAreTheLeftOnes) {
    auto layout = output_->readLayout();
    EXPECT_EQ(layout->modifierKey(Modifier::Shift), checker_->keycodeOf("Shift_L"));
    EXPECT_EQ(layout->modifierKey(Modifier::Ctrl), checker_->keycodeOf("Control_L"));
    EXPECT_EQ(layout->modifierKey(Modifier::Alt), checker_->keycodeOf("Alt_L"));
}

TEST_F(X11LayoutTest, SpareKeysAreTrulyEmpty) {
    auto layout = output_->readLayout();
    std::vector<KeyCode> spares = layout->spareKeys();
    ASSERT_FALSE(spares.empty());
    EXPECT_LE(spares.size(), 64u);
    EXPECT_EQ(std::count(spares.begin(), spares.end(), 8u), 0) << "never keycode 8";
    // Runs of neighbouring keycodes, the longest first: each run is bound in one request.
    std::vector<std::size_t> runs{1};
    for (std::size_t i = 1; i < spares.size(); ++i)
        if (spares[i] == spares[i - 1] + 1)
            ++runs.back();
        else
            runs.push_back(1);
    EXPECT_TRUE(std::is_sorted(runs.rbegin(), runs.rend())) << "longest runs first";
    for (KeyCode key : spares) EXPECT_TRUE(checker_->hasNoKeysym(key)) << key;
    // A key that gets a keysym is no longer spare.
    checker_->setKeysyms(spares[0], {keysymNamed("F20")});
    std::vector<KeyCode> after = output_->readLayout()->spareKeys();
    EXPECT_EQ(std::count(after.begin(), after.end(), spares[0]), 0);
    checker_->setKeysyms(spares[0], {0});
}

TEST_F(X11LayoutTest, GermanLayoutIsReadAfreshWithItsAltGrLevel) {
    auto us = output_->readLayout();
    setLayout({"de"});
    auto de = output_->readLayout();

    expectKey(*de, U'ß', false);
    expectKey(*de, U'ä', false);
    expectKey(*de, U'Ü', true);
    expectKey(*de, U'"', true);
    for (char32_t ch : {U'€', U'@', U'{', U'\\'}) {
        KeyMapping m = de->mapChar(ch);
        EXPECT_EQ(m.kind, KeyMapping::Kind::Key);
        EXPECT_TRUE(m.altGr) << static_cast<unsigned>(ch);
        EXPECT_FALSE(m.shift) << static_cast<unsigned>(ch);
    }
    std::vector<KeyCode> altGr = de->altGrKeys();
    ASSERT_EQ(altGr.size(), 1u);
    EXPECT_EQ(checker_->keysyms(altGr[0])[0], keysymNamed("ISO_Level3_Shift"));

    EXPECT_EQ(de->mapChar(U'z').key, us->mapChar(U'y').key);
    EXPECT_EQ(de->mapChar(U'y').key, us->mapChar(U'z').key);
    EXPECT_NE(de->mapChar(U'z').key, us->mapChar(U'z').key);
    // A dead key types no character of its own: '^' needs a spare key.
    EXPECT_EQ(de->mapChar(U'^').kind, KeyMapping::Kind::Spare);
    EXPECT_EQ(us->mapChar(U'^').kind, KeyMapping::Kind::Key);
}

TEST_F(X11LayoutTest, OnlyTheActiveGroupCounts) {
    setLayout({"us,de"});
    ASSERT_EQ(checker_->group(), 0);
    auto first = output_->readLayout();
    EXPECT_EQ(first->mapChar(U'ß').kind, KeyMapping::Kind::Spare);
    KeyCode usZ = first->mapChar(U'z').key;

    checker_->lockGroup(1);
    ASSERT_EQ(checker_->group(), 1);
    auto second = output_->readLayout();
    KeyMapping sharpS = second->mapChar(U'ß');
    EXPECT_EQ(sharpS.kind, KeyMapping::Kind::Key);
    EXPECT_FALSE(sharpS.shift || sharpS.altGr);
    EXPECT_EQ(second->mapChar(U'y').key, usZ);
    EXPECT_EQ(second->mapChar(U'€').kind, KeyMapping::Kind::Key);
    // Keys of one group only (the modifiers, say) serve every group.
    EXPECT_EQ(second->modifierKey(Modifier::Shift), first->modifierKey(Modifier::Shift));
    EXPECT_EQ(second->mapKey(NamedKey::Enter).key, first->mapKey(NamedKey::Enter).key);
    checker_->lockGroup(0);
}

}  // namespace
}  // namespace murmex::testing
