#include "ui/settings_dialog.h"

#include <gtest/gtest.h>

#include "send_way_print.h"

#include <QApplication>
#include <QLineEdit>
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

namespace murmex {
namespace {

using test::clickButton;
using test::Log;
using test::Placement;
using test::PrintTo;
using test::testIcon;

// The values, the store and the main window as the dialog sees them, logging
// every write and refresh in order, with the values at the time of the call.
struct Harness {
    using Dialog = SettingsDialog;

    // A user's earlier choice, which the values hold until a test sets others.
    static constexpr ProgramValues kEarlier{.sendWay = SendWay::BottomToTop, .delaySeconds = 3};

    SettingsDialogDeps deps(MessageBox& messageBox) {
        return SettingsDialogDeps{
            .values = values,
            .saveWayAndDelay =
                [this](SendWay way, const std::string& delayText) {
                    log.push_back("save Way " + std::to_string(static_cast<int>(way)) + " Delay " +
                                  delayText);
                },
            .showSendWay =
                [this] {
                    log.push_back("showWay " + std::to_string(static_cast<int>(values.sendWay)) + " " +
                                  std::to_string(values.delaySeconds));
                },
            .messageBox = messageBox,
            .numberFormat = NumberFormat{},
        };
    }
    SettingsDialogDeps deps() { return deps(box); }

    // A dialog made and shown the way showSettingsDialog does, but not waited on.
    std::unique_ptr<SettingsDialog> open() {
        auto dialog = std::make_unique<SettingsDialog>(deps(), icon);
        dialog->show();
        return dialog;
    }
    std::unique_ptr<SettingsDialog> open(std::int16_t way, std::int16_t delay) {
        values = ProgramValues{.sendWay = SendWay{way}, .delaySeconds = delay};
        return open();
    }

    // What the dialog contract asks.
    static constexpr test::DialogLook kLook{
        "FrmStart", "Settings", 4080, 2715, 8.25, QPalette::Base, "the system's window-background colour"};
    static std::span<const Placement> placements();
    static std::span<const test::IdleKey> idleKeys();
    static std::vector<test::NamedControl> namedControls(SettingsDialog& dialog) {
        std::vector<test::NamedControl> named;
        for (int i = 0; i < SettingsDialog::kWayCount; ++i)
            named.emplace_back(dialog.wayOptions()[i], QString("OptWay%1").arg(i));
        named.emplace_back(dialog.okButton(), "CmdStart");
        named.emplace_back(dialog.cancelButton(), "CmdCancel");
        named.emplace_back(dialog.delayBox(), "Text1");
        return named;
    }
    static QPushButton* confirmButton(SettingsDialog& dialog) { return dialog.okButton(); }
    static QPushButton* cancelButton(SettingsDialog& dialog) { return dialog.cancelButton(); }
    static QLineEdit* inputBox(SettingsDialog& dialog) { return dialog.delayBox(); }
    static void change(SettingsDialog& dialog) {
        clickButton(dialog.wayOptions()[3]);
        test::retype(dialog.delayBox(), "7");
    }
    static constexpr const char* kRefusedText = "";
    static constexpr const char* kRefusal = kInvalidDelayNumber;
    std::unique_ptr<SettingsDialog> makeAsOnAFirstStart() {
        values = ProgramValues{.sendWay = SendWay::TopToBottom, .delaySeconds = 1};
        return std::make_unique<SettingsDialog>(deps(), icon);
    }
    void show(MessageBox& messageBox) { showSettingsDialog(deps(messageBox), icon, nullptr); }
    Log confirmed() const { return {"save Way 3 Delay 7", "showWay 3 7"}; }
    void expectUnchanged() const {
        EXPECT_EQ(values.sendWay, kEarlier.sendWay);
        EXPECT_EQ(values.delaySeconds, kEarlier.delaySeconds);
    }
    // The current values, also after a confirmation that set them.
    void expectFresh(SettingsDialog& dialog) const {
        EXPECT_EQ(test::chosen(dialog.wayOptions()), static_cast<int>(values.sendWay));
        EXPECT_EQ(dialog.delayBox()->text().toStdString(), std::to_string(values.delaySeconds));
    }
    static void expectAsChanged(SettingsDialog& dialog) {
        EXPECT_EQ(test::chosen(dialog.wayOptions()), 3);
        EXPECT_EQ(dialog.delayBox()->text(), "7");
    }

    ProgramValues values = kEarlier;
    Log log;
    test::RecordingBox<SettingsDialog> box{log};
    QIcon icon = testIcon();
};

// Replaces the delay text by typing, as far as the box lets the user type.
void typeDelay(SettingsDialog& dialog, const char* text) {
    test::retype(dialog.delayBox(), text);
}

int checkedWay(const SettingsDialog& dialog) {
    return test::chosen(dialog.wayOptions());
}

// ---------------------------------------------------------------------------
// The design, and what every dialog does alike

const Placement kPlacements[] = {
    {"Frame1", "FrmStart", 120, 120, 2295, 1575, "Message send by"},
    {"OptWay0", "Frame1", 120, 300, 1935, 255, "Top to bottom"},
    {"OptWay1", "Frame1", 120, 600, 1935, 255, "Bottom to top"},
    {"OptWay2", "Frame1", 120, 900, 1935, 255, "Random"},
    {"OptWay3", "Frame1", 120, 1200, 1935, 255, "Only Selected"},
    {"CmdStart", "FrmStart", 2520, 960, 1395, 315, "OK"},
    {"CmdCancel", "FrmStart", 2520, 1380, 1395, 315, "Cancel"},
    {"Frame2", "FrmStart", 120, 1800, 3795, 735, "Random Delay"},
    {"Label1", "Frame2", 120, 300, 2415, 255, "Random delay message by"},
    {"Text1", "Frame2", 2520, 240, 375, 315, "1"},
    {"Label2", "Frame2", 3000, 300, 555, 315, "sec"},
};

const test::IdleKey kIdleKeys[] = {
    {"EscapeInTheDelayBox", "Text1", Qt::Key_Escape}, {"EscapeOnAnOption", "OptWay0", Qt::Key_Escape},
    {"EscapeOnCancel", "CmdCancel", Qt::Key_Escape},  {"EnterInTheDelayBox", "Text1", Qt::Key_Return},
    {"EnterOnAnOption", "OptWay1", Qt::Key_Enter},    {"EnterOnOk", "CmdStart", Qt::Key_Return},
};

std::span<const Placement> Harness::placements() {
    return kPlacements;
}
std::span<const test::IdleKey> Harness::idleKeys() {
    return kIdleKeys;
}

// ---------------------------------------------------------------------------
// Opening: the dialog shows the current values

struct LoadCase {
    const char* name;
    std::int16_t way, delay;
    int chosen;  // -1: no option chosen
    const char* text;
};

class SettingsDialogLoad : public ::testing::TestWithParam<LoadCase>, protected Harness {};

TEST_P(SettingsDialogLoad, ShowsTheCurrentWayAndDelay) {
    const LoadCase& c = GetParam();
    std::unique_ptr<SettingsDialog> dialog = open(c.way, c.delay);
    EXPECT_EQ(checkedWay(*dialog), c.chosen);
    EXPECT_EQ(dialog->delayBox()->text().toStdString(), c.text) << "the text stands whole";
    EXPECT_TRUE(log.empty()) << "opening writes nothing";
    EXPECT_EQ(values.sendWay, SendWay{c.way});
    EXPECT_EQ(values.delaySeconds, c.delay);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingsDialogLoad,
    ::testing::Values(LoadCase{"FirstStart", 0, 1, 0, "1"}, LoadCase{"BottomToTopNine", 1, 9, 1, "9"},
                      LoadCase{"RandomNoDelay", 2, 0, 2, "0"}, LoadCase{"OnlySelected", 3, 4, 3, "4"},
                      LoadCase{"WayAboveTheOptions", 7, 5, -1, "5"}, LoadCase{"NegativeWay", -1, 1, -1, "1"},
                      LoadCase{"TwoDigitDelay", 0, 12, 0, "12"}, LoadCase{"NegativeDelay", 2, -1, 2, "-1"},
                      LoadCase{"SmallestDelay", 1, -32768, 1, "-32768"}),
    test::ByName());

TEST(SettingsDialogFirstStart, ShowsOneAndTopToBottom) {
    Harness h;
    std::unique_ptr<SettingsDialog> dialog = h.open(0, 1);
    EXPECT_EQ(dialog->delayBox()->text(), "1");
    ASSERT_TRUE(dialog->wayOptions()[0]->isChecked());
    EXPECT_EQ(dialog->wayOptions()[0]->text(), "Top to bottom");
}

// ---------------------------------------------------------------------------
// Typing into the delay box

struct TypingCase {
    const char* name;
    std::int16_t delay;
    void (*type)(QLineEdit*);
    const char* expected;
};

const TypingCase kTypingCases[] = {
    {"IntoAFullBox", 1, [](QLineEdit* b) { QTest::keyClicks(b, "5"); }, "1"},
    {"OverTheSelection", 1,
     [](QLineEdit* b) {
         QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(b, "7");
     },
     "7"},
    {"AfterDeleting", 1,
     [](QLineEdit* b) {
         QTest::keyClick(b, Qt::Key_Backspace);
         QTest::keyClicks(b, "45");
     },
     "4"},
    {"ALetterIsTypedToo", 1,
     [](QLineEdit* b) {
         QTest::keyClick(b, Qt::Key_Backspace);
         QTest::keyClicks(b, "x");
     },
     "x"},
    {"AfterALoadedTwoDigitText", 12, [](QLineEdit* b) { QTest::keyClicks(b, "3"); }, "12"},
    {"BeforeALoadedTwoDigitText", 12,
     [](QLineEdit* b) {
         QTest::keyClick(b, Qt::Key_Home);
         QTest::keyClicks(b, "3");
     },
     "12"},
    {"ReplacingOneOfTwoDigits", 12,
     [](QLineEdit* b) {
         QTest::keyClick(b, Qt::Key_Left, Qt::ShiftModifier);
         QTest::keyClicks(b, "5");
     },
     "12"},
    {"DeletingFromTwoDigitsThenTyping", 12,
     [](QLineEdit* b) {
         QTest::keyClick(b, Qt::Key_Backspace);
         QTest::keyClicks(b, "9");
     },
     "1"},
    {"OverTwoSelectedDigits", 12,
     [](QLineEdit* b) {
         QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(b, "8");
     },
     "8"},
};

class SettingsDialogTyping : public ::testing::TestWithParam<TypingCase>, protected Harness {};

TEST_P(SettingsDialogTyping, TakesOneCharacterAtMost) {
    const TypingCase& c = GetParam();
    std::unique_ptr<SettingsDialog> dialog = open(0, c.delay);
    QLineEdit* edit = dialog->delayBox();
    edit->setFocus();
    edit->end(false);
    c.type(edit);
    EXPECT_EQ(edit->text().toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Text1, SettingsDialogTyping, ::testing::ValuesIn(kTypingCases), test::ByName());

// ---------------------------------------------------------------------------
// OK

struct OkCase {
    const char* name;
    std::int16_t way, delay;
    int choose;         // the option clicked before OK; -1 for none
    const char* typed;  // typed into the delay box first; nullptr to leave it
    std::int16_t newWay, newDelay;
    const char* savedDelay;
};

class SettingsDialogOk : public ::testing::TestWithParam<OkCase>, protected Harness {};

TEST_P(SettingsDialogOk, SetsTheValuesWritesThemOnceThenRefreshesAndCloses) {
    const OkCase& c = GetParam();
    std::unique_ptr<SettingsDialog> dialog = open(c.way, c.delay);
    if (c.choose >= 0) clickButton(dialog->wayOptions()[c.choose]);
    if (c.typed) typeDelay(*dialog, c.typed);
    clickButton(dialog->okButton());

    const std::string way = std::to_string(c.newWay);
    const std::string delay = std::to_string(c.newDelay);
    EXPECT_EQ(log, (Log{"save Way " + way + " Delay " + c.savedDelay, "showWay " + way + " " + delay}));
    EXPECT_EQ(values.sendWay, SendWay{c.newWay});
    EXPECT_EQ(values.delaySeconds, c.newDelay);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Confirm, SettingsDialogOk,
                         ::testing::Values(OkCase{"NothingChangedStillWrites", 0, 1, -1, nullptr, 0, 1, "1"},
                                           OkCase{"NewWayAndNoDelay", 0, 1, 2, "0", 2, 0, "0"},
                                           OkCase{"OnlySelectedNine", 1, 3, 3, "9", 3, 9, "9"},
                                           OkCase{"WayOutsideKeptWithoutAChoice", 7, 5, -1, nullptr, 7, 5,
                                                  "5"},
                                           OkCase{"WayOutsideReplacedByAChoice", 7, 5, 1, nullptr, 1, 5, "5"},
                                           OkCase{"LoadedTwoDigitDelay", 2, 12, -1, nullptr, 2, 12, "12"},
                                           OkCase{"LoadedNegativeDelay", 3, -1, 0, nullptr, 0, -1, "-1"}),
                         test::ByName());

// ---------------------------------------------------------------------------
// A delay text that is no number

struct NotANumber {
    const char* name;
    const char* text;
};

class SettingsDialogRefuses : public ::testing::TestWithParam<NotANumber>, protected Harness {};

TEST_P(SettingsDialogRefuses, WithOneBoxAndChangesNothingUntilTheTextIsANumber) {
    const std::string text = GetParam().text;
    std::unique_ptr<SettingsDialog> dialog = open(1, 3);
    clickButton(dialog->wayOptions()[2]);
    typeDelay(*dialog, text.c_str());
    ASSERT_EQ(dialog->delayBox()->text().toStdString(), text);
    clickButton(dialog->okButton());

    EXPECT_EQ(log, (Log{"box Invalid Delay Number over the dialog"}));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
    EXPECT_EQ(dialog->delayBox()->text().toStdString(), text) << "with the user's text";
    EXPECT_TRUE(dialog->wayOptions()[2]->isChecked());
    EXPECT_EQ(values.sendWay, SendWay::BottomToTop);
    EXPECT_EQ(values.delaySeconds, 3);

    // The user corrects the text and confirms.
    log.clear();
    typeDelay(*dialog, "4");
    clickButton(dialog->okButton());
    EXPECT_EQ(log, (Log{"save Way 2 Delay 4", "showWay 2 4"}));
    EXPECT_FALSE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Text1, SettingsDialogRefuses,
                         ::testing::Values(NotANumber{"Empty", ""}, NotANumber{"Letter", "a"},
                                           NotANumber{"Blank", " "}, NotANumber{"Minus", "-"},
                                           NotANumber{"Plus", "+"}, NotANumber{"Point", "."},
                                           NotANumber{"ExponentLetter", "e"}),
                         test::ByName());

// ---------------------------------------------------------------------------
// The keyboard focus

std::vector<QString> tabStops(SettingsDialog& dialog) {
    std::vector<QString> order;
    QWidget* first = dialog.wayOptions()[0];
    QWidget* widget = first;
    do {
        if (widget->focusPolicy() != Qt::NoFocus && dialog.isAncestorOf(widget)) {
            order.push_back(widget->objectName());
        }
        widget = widget->nextInFocusChain();
    } while (widget != first && order.size() < 20);
    return order;
}

TEST(SettingsDialogFocus, TheTabOrderFollowsTheDesignAndSkipsFramesAndLabels) {
    Harness h;
    std::unique_ptr<SettingsDialog> dialog = h.open(0, 1);
    EXPECT_EQ(tabStops(*dialog), (std::vector<QString>{"OptWay0", "OptWay1", "OptWay2", "CmdStart",
                                                       "CmdCancel", "OptWay3", "Text1"}));
}

struct TabCase {
    const char* name;
    std::int16_t way;
    std::vector<QString> visited;  // from the focus at opening, Tab after Tab
};

class SettingsDialogTabbing : public ::testing::TestWithParam<TabCase>, protected Harness {};

// Tab enters the option group at one option only, the one with the focus last,
// as the arrow keys move among the options.
TEST_P(SettingsDialogTabbing, StartsOnTheChosenOptionAndVisitsTheGroupOnce) {
    const TabCase& c = GetParam();
    std::unique_ptr<SettingsDialog> dialog = open(c.way, 1);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    std::vector<QString> visited;
    for (std::size_t i = 0; i < c.visited.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        visited.push_back(focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(visited, c.visited);
}

INSTANTIATE_TEST_SUITE_P(
    Tab, SettingsDialogTabbing,
    ::testing::Values(TabCase{"TopToBottom", 0, {"OptWay0", "CmdStart", "CmdCancel", "Text1", "OptWay0"}},
                      TabCase{"OnlySelected", 3, {"OptWay3", "Text1", "CmdStart", "CmdCancel", "OptWay3"}},
                      TabCase{"NoChoice", 7, {"OptWay0", "CmdStart", "CmdCancel", "Text1", "OptWay0"}}),
    test::ByName());

// ---------------------------------------------------------------------------
// The delay text as a number

struct DelayCase {
    const char* name;
    const char* text;
    NumberFormat format;
    std::optional<std::int16_t> expected;
};

const NumberFormat kPoint{};
const NumberFormat kComma{",", "+", "-", "e"};
const NumberFormat kUnicodeMinus{".", "+", "\u2212", "e"};

const DelayCase kDelayCases[] = {
    {"Digit", "7", kPoint, 7},
    {"Zero", "0", kPoint, 0},
    {"BlanksAround", " 3 ", kPoint, 3},
    {"Negative", "-1", kPoint, -1},
    {"TwoDigits", "12", kPoint, 12},
    {"HalfDownToEven", "2.5", kPoint, 2},
    {"HalfUpToEven", "3.5", kPoint, 4},
    {"NegativeHalfToZero", "-0.5", kPoint, 0},
    {"Exponent", "1E2", kPoint, 100},
    {"CommaSeparator", "2,5", kComma, 2},
    {"CommaSeparatorUp", "3,6", kComma, 4},
    {"PointInACommaFormat", "2.5", kComma, std::nullopt},
    {"FormatMinusSign", "\u22123", kUnicodeMinus, -3},
    {"AsciiMinusBesideTheFormatOne", "-3", kUnicodeMinus, -3},
    {"Largest", "32767.4", kPoint, 32767},
    {"RoundsAboveTheLargest", "32767.5", kPoint, std::nullopt},
    {"SmallestByRounding", "-32768.5", kPoint, -32768},
    {"BelowTheSmallest", "-32769", kPoint, std::nullopt},
    {"FarTooLarge", "9e9", kPoint, std::nullopt},
    {"BeyondDouble", "1e999", kPoint, std::nullopt},
    {"TinyIsZero", "1e-999", kPoint, 0},
    {"Empty", "", kPoint, std::nullopt},
    {"Blank", " ", kPoint, std::nullopt},
    {"Letter", "a", kPoint, std::nullopt},
    {"SignAlone", "-", kPoint, std::nullopt},
    {"SeparatorAlone", ".", kPoint, std::nullopt},
    {"TrailingText", "5s", kPoint, std::nullopt},
};

class DelayFromDialogText : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayFromDialogText, ReadsTheUserFormatRoundsHalvesToEvenAndKeeps16Bits) {
    const DelayCase& c = GetParam();
    EXPECT_EQ(delayFromDialogText(c.text, c.format), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Numbers, DelayFromDialogText, ::testing::ValuesIn(kDelayCases), test::ByName());

}  // namespace

namespace test {
INSTANTIATE_TYPED_TEST_SUITE_P(Settings, DialogContract, Harness);
}  // namespace test

}  // namespace murmex
