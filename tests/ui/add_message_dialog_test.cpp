#include "ui/add_message_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dialog_contract.h"
#include "dialog_support.h"
#include "qt_support.h"
#include "ui/qt_message_list.h"

namespace murmex {
namespace {

using test::chosen;
using test::clickButton;
using test::Log;
using test::Placement;
using test::PrintTo;
using test::testIcon;
using RecordingBox = test::RecordingBox<AddMessageDialog>;

// A list in memory that logs every change made to it.
class RecordingList final : public MessageList {
public:
    explicit RecordingList(Log& log) : log_(log) {}

    int count() const override { return static_cast<int>(items.size()); }
    std::optional<std::string> text(int index) const override {
        if (index < 0 || index >= count()) return std::nullopt;
        return items[index];
    }
    int currentIndex() const override { return current; }
    void select(int index) override { log_.push_back("select " + std::to_string(index)); }
    void append(std::string text) override {
        log_.push_back("append " + text);
        items.push_back(std::move(text));
    }
    bool removeAt(int index) override {
        log_.push_back("remove " + std::to_string(index));
        return false;
    }
    bool replaceAt(int index, std::string) override {
        log_.push_back("replace " + std::to_string(index));
        return false;
    }
    void clear() override { log_.push_back("clear"); }

    std::vector<std::string> items;
    int current = -1;

private:
    Log& log_;
};

// The list and the message box as the dialog sees them, both logging into one
// log, in order.
struct Harness {
    using Dialog = AddMessageDialog;

    AddMessageDialogDeps deps(MessageBox& messageBox) {
        return AddMessageDialogDeps{.list = list, .messageBox = messageBox};
    }
    AddMessageDialogDeps deps() { return deps(box); }

    // A dialog made and shown the way showAddMessageDialog does, but not waited on.
    std::unique_ptr<AddMessageDialog> open() {
        auto dialog = std::make_unique<AddMessageDialog>(deps(), icon);
        dialog->show();
        return dialog;
    }

    // What the dialog contract asks.
    static constexpr test::DialogLook kLook{
        "FrmAddMsg", "Add Message", 6780, 2370, 9, QPalette::Window, "the system's menu-bar colour"};
    static std::span<const Placement> placements();
    static std::span<const test::IdleKey> idleKeys();
    static std::vector<test::NamedControl> namedControls(AddMessageDialog& dialog);
    static QPushButton* confirmButton(AddMessageDialog& dialog) { return dialog.addButton(); }
    static QPushButton* cancelButton(AddMessageDialog& dialog) { return dialog.cancelButton(); }
    static QLineEdit* inputBox(AddMessageDialog& dialog) { return dialog.textBox(); }
    static void change(AddMessageDialog& dialog);
    static constexpr const char* kRefusedText = "  ";
    static constexpr const char* kRefusal = kMessageBoxCanNotBeBlank;
    std::unique_ptr<AddMessageDialog> makeAsOnAFirstStart() {
        return std::make_unique<AddMessageDialog>(deps(), icon);
    }
    void show(MessageBox& messageBox) { showAddMessageDialog(deps(messageBox), icon, nullptr); }
    Log confirmed() const { return {"append glow1:wave:hello"}; }
    void expectUnchanged() const { EXPECT_TRUE(list.items.empty()); }
    static void expectFresh(AddMessageDialog& dialog);
    static void expectAsChanged(AddMessageDialog& dialog);

    Log log;
    RecordingList list{log};
    RecordingBox box{log};
    QIcon icon = testIcon();
};

void choose(AddMessageDialog& dialog, int color, int effect) {
    clickButton(dialog.colourOptions()[color]);
    clickButton(dialog.effectOptions()[effect]);
    ASSERT_EQ(chosen(dialog.colourOptions()), color);
    ASSERT_EQ(chosen(dialog.effectOptions()), effect);
}

enum { kNone = 0 };
enum Color { kRed = 1, kWhite, kGreen, kGlow1, kGlow2, kGlow3, kFlash1, kFlash2, kFlash3 };
enum Effect { kScroll = 1, kWave, kShake, kSlide, kWave2 };

// ---------------------------------------------------------------------------
// The design, and what every dialog does alike

const Placement kPlacements[] = {
    {"Label1", "FrmAddMsg", 120, 180, 1215, 255, "Message:", 8.25},
    {"TxtMsg", "FrmAddMsg", 1020, 180, 5595, 315, "", 8.25},
    {"FrColor", "FrmAddMsg", 120, 600, 2535, 1575, "Text Colour", 9},
    {"FrTxtEffect", "FrmAddMsg", 2760, 600, 2295, 1575, "Text Effect", 9},
    {"CmdAdd", "FrmAddMsg", 5160, 1440, 1455, 315, "Add", 8.25},
    {"CmdCancel", "FrmAddMsg", 5160, 1860, 1455, 315, "Cancel", 8.25},
    {"OptColor0", "FrColor", 120, 240, 1095, 255, "None", 8.25},
    {"OptColor1", "FrColor", 120, 480, 975, 255, "Red", 8.25},
    {"OptColor2", "FrColor", 120, 720, 1095, 255, "White", 8.25},
    {"OptColor3", "FrColor", 120, 960, 1095, 255, "Green", 8.25},
    {"OptColor4", "FrColor", 120, 1200, 1095, 255, "Glow1", 8.25},
    {"OptColor5", "FrColor", 1320, 240, 1095, 255, "Glow2", 8.25},
    {"OptColor6", "FrColor", 1320, 480, 1095, 255, "Glow3", 8.25},
    {"OptColor7", "FrColor", 1320, 720, 1095, 255, "Flash1", 8.25},
    {"OptColor8", "FrColor", 1320, 960, 1095, 255, "Flash2", 8.25},
    {"OptColor9", "FrColor", 1320, 1200, 1095, 255, "Flash3", 8.25},
    {"OptEffect0", "FrTxtEffect", 120, 240, 975, 255, "None", 8.25},
    {"OptEffect1", "FrTxtEffect", 120, 720, 975, 255, "Scroll", 8.25},
    {"OptEffect2", "FrTxtEffect", 120, 1200, 975, 255, "Wave", 8.25},
    {"OptEffect3", "FrTxtEffect", 1200, 720, 975, 255, "Shake", 8.25},
    {"OptEffect4", "FrTxtEffect", 1200, 1200, 975, 255, "Slide", 8.25},
    {"OptEffect5", "FrTxtEffect", 1200, 240, 975, 255, "Wave2", 8.25},
};

// Escape has no binding, and Enter adds only from the text box: keys that a
// control lets pass do not add on the dialog's behalf.
const test::IdleKey kIdleKeys[] = {
    {"EscapeInTheTextBox", "TxtMsg", Qt::Key_Escape}, {"EscapeOnAColour", "OptColor3", Qt::Key_Escape},
    {"EscapeOnCancel", "CmdCancel", Qt::Key_Escape},  {"ReturnOnAColour", "OptColor0", Qt::Key_Return},
    {"EnterOnAnEffect", "OptEffect2", Qt::Key_Enter}, {"ReturnOnAdd", "CmdAdd", Qt::Key_Return},
    {"ReturnOnCancel", "CmdCancel", Qt::Key_Return},
};

std::span<const Placement> Harness::placements() {
    return kPlacements;
}
std::span<const test::IdleKey> Harness::idleKeys() {
    return kIdleKeys;
}

std::vector<test::NamedControl> Harness::namedControls(AddMessageDialog& dialog) {
    std::vector<test::NamedControl> named;
    for (int i = 0; i < AddMessageDialog::kColorCount; ++i)
        named.emplace_back(dialog.colourOptions()[i], QString("OptColor%1").arg(i));
    for (int i = 0; i < AddMessageDialog::kEffectCount; ++i)
        named.emplace_back(dialog.effectOptions()[i], QString("OptEffect%1").arg(i));
    named.emplace_back(dialog.messageLabel(), "Label1");
    named.emplace_back(dialog.textBox(), "TxtMsg");
    named.emplace_back(dialog.colourFrame(), "FrColor");
    named.emplace_back(dialog.effectFrame(), "FrTxtEffect");
    named.emplace_back(dialog.addButton(), "CmdAdd");
    named.emplace_back(dialog.cancelButton(), "CmdCancel");
    return named;
}

void Harness::change(AddMessageDialog& dialog) {
    choose(dialog, kGlow1, kWave);
    QTest::keyClicks(dialog.textBox(), "hello");
}

// Empty, "None" in both groups, the focus in the text box.
void Harness::expectFresh(AddMessageDialog& dialog) {
    EXPECT_EQ(dialog.textBox()->text(), "");
    EXPECT_EQ(chosen(dialog.colourOptions()), kNone);
    EXPECT_EQ(chosen(dialog.effectOptions()), kNone);
    EXPECT_EQ(dialog.focusWidget(), dialog.textBox());
}

void Harness::expectAsChanged(AddMessageDialog& dialog) {
    EXPECT_EQ(dialog.textBox()->text(), "hello");
    EXPECT_EQ(chosen(dialog.colourOptions()), kGlow1);
    EXPECT_EQ(chosen(dialog.effectOptions()), kWave);
}

TEST(AddMessageDialogOpening, StartsEmptyWithNoneChosenAndTheFocusInTheTextBox) {
    Harness h;
    std::unique_ptr<AddMessageDialog> dialog = h.open();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(dialog->textBox()->text(), "");
    EXPECT_EQ(chosen(dialog->colourOptions()), kNone);
    EXPECT_EQ(chosen(dialog->effectOptions()), kNone);
    EXPECT_EQ(QApplication::focusWidget(), dialog->textBox());

    // The text box comes first, and Tab reaches every group and button.
    std::vector<QString> visited;
    for (int i = 0; i < 6; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        visited.push_back(focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(visited,
              (std::vector<QString>{"TxtMsg", "OptColor0", "OptEffect0", "CmdAdd", "CmdCancel", "TxtMsg"}));
}

// ---------------------------------------------------------------------------
// Add

struct AddCase {
    const char* name;
    int color, effect;
    const char* text;  // UTF-8, put into the box as a paste would
    const char* colorTag;
    const char* effectTag;
};

const AddCase kAddCases[] = {
    {"Glow1Wave", kGlow1, kWave, "hello", "glow1:", "wave:"},
    {"NoneNone", kNone, kNone, "hello", "", ""},
    {"RedOnly", kRed, kNone, "hello", "red:", ""},
    {"ShakeOnly", kNone, kShake, "hello", "", "shake:"},
    // Every other tag.
    {"White", kWhite, kNone, "a", "white:", ""},
    {"Green", kGreen, kNone, "a", "green:", ""},
    {"Glow1", kGlow1, kNone, "a", "glow1:", ""},
    {"Glow2", kGlow2, kNone, "a", "glow2:", ""},
    {"Glow3", kGlow3, kNone, "a", "glow3:", ""},
    {"Flash1", kFlash1, kNone, "a", "flash1:", ""},
    {"Flash2", kFlash2, kNone, "a", "flash2:", ""},
    {"Flash3", kFlash3, kNone, "a", "flash3:", ""},
    {"Scroll", kNone, kScroll, "a", "", "scroll:"},
    {"Wave", kNone, kWave, "a", "", "wave:"},
    {"Slide", kNone, kSlide, "a", "", "slide:"},
    {"Wave2", kNone, kWave2, "a", "", "wave2:"},
    {"Flash3Wave2", kFlash3, kWave2, "a", "flash3:", "wave2:"},
    // The text goes in exactly as typed.
    {"LeadingBlanks", kNone, kNone, "  hi", "", ""},
    {"TrailingBlanks", kRed, kNone, "hi   ", "red:", ""},
    {"BlanksBothEnds", kGlow2, kSlide, " hi there ", "glow2:", "slide:"},
    {"ATabIsNoBlank", kNone, kNone, "\t", "", ""},
    {"ANoBreakSpaceIsNoBlank", kNone, kNone, "\u00a0", "", ""},
    {"BlanksAroundATab", kNone, kNone, " \t ", "", ""},
    {"NonAscii", kGreen, kWave, "caf\u00e9 \u00fcber \u20ac5", "green:", "wave:"},
    {"LooksLikeATag", kNone, kNone, "red:", "", ""},
};

class AddMessageDialogAdd : public ::testing::TestWithParam<AddCase>, protected Harness {};

TEST_P(AddMessageDialogAdd, AppendsTheColourTagTheEffectTagAndTheTextThenCloses) {
    const AddCase& c = GetParam();
    std::unique_ptr<AddMessageDialog> dialog = open();
    choose(*dialog, c.color, c.effect);
    dialog->textBox()->insert(QString::fromUtf8(c.text));
    clickButton(dialog->addButton());

    EXPECT_EQ(log, (Log{"append " + std::string(c.colorTag) + c.effectTag + c.text}));
    EXPECT_EQ(dialog->colourTag(), c.colorTag);
    EXPECT_EQ(dialog->effectTag(), c.effectTag);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Compose, AddMessageDialogAdd, ::testing::ValuesIn(kAddCases), test::ByName());

TEST(AddMessageDialogText, HasNoLengthLimit) {
    Harness h;
    std::unique_ptr<AddMessageDialog> dialog = h.open();
    const std::string longText(70000, 'x');  // beyond a QLineEdit's own limit of 32767
    dialog->textBox()->insert(QString::fromStdString(longText));
    dialog->textBox()->end(false);
    QTest::keyClicks(dialog->textBox(), "yz");
    clickButton(dialog->addButton());
    ASSERT_EQ(h.list.items.size(), 1u);
    EXPECT_EQ(h.list.items[0], longText + "yz");
}

// ---------------------------------------------------------------------------
// A blank text

struct BlankCase {
    const char* name;
    const char* text;
    bool byEnter;  // Enter in the text box, otherwise a click on Add
};

class AddMessageDialogBlank : public ::testing::TestWithParam<BlankCase>, protected Harness {};

TEST_P(AddMessageDialogBlank, IsRefusedWithOneBoxAndTheDialogStaysAsItWas) {
    const BlankCase& c = GetParam();
    std::unique_ptr<AddMessageDialog> dialog = open();
    choose(*dialog, kRed, kShake);
    dialog->textBox()->insert(QString::fromUtf8(c.text));
    auto add = [&] {
        if (c.byEnter) {
            QTest::keyClick(dialog->textBox(), Qt::Key_Return);
        } else {
            clickButton(dialog->addButton());
        }
    };
    add();

    EXPECT_EQ(log, (Log{"box The message box can not be blank! over the dialog"}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->textBox()->text().toStdString(), c.text) << "the blanks stay in the box";
    EXPECT_EQ(chosen(dialog->colourOptions()), kRed);
    EXPECT_EQ(chosen(dialog->effectOptions()), kShake);
    EXPECT_TRUE(list.items.empty());

    // The user types on after the blanks and adds again.
    log.clear();
    dialog->textBox()->end(false);
    QTest::keyClicks(dialog->textBox(), "ok");
    add();
    EXPECT_EQ(log, (Log{"append red:shake:" + std::string(c.text) + "ok"}));
    EXPECT_FALSE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Text, AddMessageDialogBlank,
                         ::testing::Values(BlankCase{"Empty", "", false}, BlankCase{"OneBlank", " ", false},
                                           BlankCase{"Blanks", "     ", false},
                                           BlankCase{"BlanksByEnter", "   ", true},
                                           BlankCase{"EmptyByEnter", "", true}),
                         test::ByName());

// ---------------------------------------------------------------------------
// Keys

struct EnterCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class AddMessageDialogEnter : public ::testing::TestWithParam<EnterCase>, protected Harness {};

TEST_P(AddMessageDialogEnter, InTheTextBoxAddsWhateverModifiersAreHeld) {
    const EnterCase& c = GetParam();
    std::unique_ptr<AddMessageDialog> dialog = open();
    choose(*dialog, kGlow3, kScroll);
    dialog->textBox()->setFocus();
    QTest::keyClicks(dialog->textBox(), "hi there");
    QTest::keyClick(dialog->textBox(), c.key, c.modifiers);
    EXPECT_EQ(log, (Log{"append glow3:scroll:hi there"}));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AddMessageDialogEnter,
    ::testing::Values(EnterCase{"Return", Qt::Key_Return, Qt::NoModifier},
                      EnterCase{"ShiftReturn", Qt::Key_Return, Qt::ShiftModifier},
                      EnterCase{"CtrlReturn", Qt::Key_Return, Qt::ControlModifier},
                      EnterCase{"AltReturn", Qt::Key_Return, Qt::AltModifier},
                      EnterCase{"CtrlShiftAltReturn", Qt::Key_Return,
                                Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier},
                      EnterCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
                      EnterCase{"ShiftKeypadEnter", Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier},
                      EnterCase{"CtrlKeypadEnter", Qt::Key_Enter, Qt::KeypadModifier | Qt::ControlModifier}),
    test::ByName());

TEST(AddMessageDialogKeys, EnterToTheDialogWindowItselfAddsAndEscapeStillDoesNot) {
    Harness h;
    std::unique_ptr<AddMessageDialog> dialog = h.open();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->textBox()->insert("hi");
    dialog->textBox()->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr) << "no control holds the focus";

    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(h.log.empty());

    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_EQ(h.log, (Log{"append hi"}));
    EXPECT_FALSE(dialog->isVisible());
}

// ---------------------------------------------------------------------------
// With the main window's list

TEST(AddMessageDialogList, AppendsAtTheEndAndLeavesTheCurrentItemCurrent) {
    QListWidget widget;
    QtMessageList list(widget);
    for (const char* text : {"one", "two", "three"}) list.append(text);
    list.select(1);
    Log log;
    RecordingBox box(log);
    const QIcon icon = testIcon();

    AddMessageDialog dialog(AddMessageDialogDeps{.list = list, .messageBox = box}, icon);
    dialog.show();
    choose(dialog, kWhite, kNone);
    QTest::keyClicks(dialog.textBox(), "two");
    QTest::keyClick(dialog.textBox(), Qt::Key_Return);

    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.text(3), "white:two");
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_EQ(widget.currentRow(), 1);
    EXPECT_EQ(widget.selectedItems().size(), 1);
    EXPECT_TRUE(log.empty());
}

}  // namespace

namespace test {
INSTANTIATE_TYPED_TEST_SUITE_P(AddMessage, DialogContract, Harness);
}  // namespace test

}  // namespace murmex
