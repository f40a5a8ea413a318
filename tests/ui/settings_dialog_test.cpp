#include "ui/settings_dialog.h"

#include <gtest/gtest.h>

#include "send_way_print.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog_support.h"
#include "platform/qt/boxes.h"
#include "qt_support.h"

namespace murmex {
namespace {

using test::clickButton;
using test::Log;
using test::PrintTo;
using test::testIcon;
using RecordingBox = test::RecordingBox<SettingsDialog>;
using test::whenModal;

// The values, the store and the main window as the dialog sees them, logging
// every write and refresh in order, with the values at the time of the call.
struct Harness {
    SettingsDialogDeps deps() {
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
            .messageBox = box,
            .numberFormat = NumberFormat{},
        };
    }

    // A dialog made and shown the way showSettingsDialog does, but not waited on.
    std::unique_ptr<SettingsDialog> open(std::int16_t way, std::int16_t delay) {
        values = ProgramValues{.sendWay = SendWay{way}, .delaySeconds = delay};
        auto dialog = std::make_unique<SettingsDialog>(deps(), icon);
        dialog->show();
        return dialog;
    }

    ProgramValues values;
    Log log;
    RecordingBox box{log};
    QIcon icon = testIcon();
};

// Replaces the delay text by typing, as far as the box lets the user type.
void typeDelay(SettingsDialog& dialog, const char* text) {
    QLineEdit* box = dialog.delayBox();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, QString::fromUtf8(text));
}

int checkedWay(const SettingsDialog& dialog) {
    int checked = -1;
    for (int i = 0; i < SettingsDialog::kWayCount; ++i) {
        if (dialog.wayOptions()[i]->isChecked()) {
            EXPECT_EQ(checked, -1) << "two options chosen";
            checked = i;
        }
    }
    return checked;
}

// ---------------------------------------------------------------------------
// The design

struct Placement {
    const char* name;
    const char* parent;
    int left, top, width, height;  // twips
    const char* caption;
};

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

QString captionOf(QWidget* widget) {
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) return frame->title();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    return "?";
}

TEST(SettingsDialogDesign, EachControlStandsWhereTheDesignPutsIt) {
    Harness h;
    h.values = ProgramValues{.sendWay = SendWay::TopToBottom, .delaySeconds = 1};  // as on a first start
    SettingsDialog designed(h.deps(), h.icon);
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        auto* widget = designed.findChild<QWidget*>(p.name);
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(widget->parentWidget(), nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), p.parent);
        EXPECT_EQ(widget->geometry(), QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15));
        EXPECT_EQ(captionOf(widget), p.caption);
        EXPECT_EQ(widget->font().family(), "Verdana") << "the dialog's font reaches every control";
        EXPECT_EQ(widget->font().pointSizeF(), 8.25);
    }
    for (int i = 0; i < SettingsDialog::kWayCount; ++i) {
        EXPECT_EQ(designed.wayOptions()[i]->objectName(), QString("OptWay%1").arg(i))
            << "the array follows the index";
    }
    EXPECT_EQ(designed.okButton()->objectName(), "CmdStart");
    EXPECT_EQ(designed.cancelButton()->objectName(), "CmdCancel");
    EXPECT_EQ(designed.delayBox()->objectName(), "Text1");
}

TEST(SettingsDialogDesign, IsAFixedDialogWithACloseBoxOnly) {
    Harness h;
    std::unique_ptr<SettingsDialog> dialog = h.open(0, 1);
    EXPECT_EQ(dialog->objectName(), "FrmStart");
    EXPECT_EQ(dialog->windowTitle(), "Settings");
    EXPECT_EQ(dialog->size(), QSize(272, 181)) << "4080 x 2715 twips";
    test::expectFixedCentredDialog(*dialog, 8.25, {dialog->okButton(), dialog->cancelButton()});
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
    EXPECT_EQ(dialog->windowIcon().cacheKey(), icon.cacheKey());
    const QPalette palette = dialog->delayBox()->palette();
    EXPECT_EQ(palette.color(QPalette::Base), QColor(77, 127, 230));
    EXPECT_EQ(palette.color(QPalette::Text), QApplication::palette().color(QPalette::Base))
        << "the system's window-background colour";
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
// Cancel, the close box and the keys that do nothing

struct LeaveCase {
    const char* name;
    void (*leave)(SettingsDialog&);
};

class SettingsDialogLeave : public ::testing::TestWithParam<LeaveCase>, protected Harness {};

TEST_P(SettingsDialogLeave, ClosesAndChangesNothing) {
    std::unique_ptr<SettingsDialog> dialog = open(1, 3);
    clickButton(dialog->wayOptions()[3]);
    typeDelay(*dialog, "7");
    GetParam().leave(*dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(log.empty()) << "nothing written, nothing refreshed";
    EXPECT_EQ(values.sendWay, SendWay::BottomToTop);
    EXPECT_EQ(values.delaySeconds, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Close, SettingsDialogLeave,
    ::testing::Values(LeaveCase{"Cancel", [](SettingsDialog& d) { clickButton(d.cancelButton()); }},
                      LeaveCase{"CloseBox", [](SettingsDialog& d) { d.close(); }}),
    test::ByName());

struct KeyCase {
    const char* name;
    const char* focus;
    Qt::Key key;
};

class SettingsDialogKeys : public ::testing::TestWithParam<KeyCase>, protected Harness {};

TEST_P(SettingsDialogKeys, HaveNoMeaningForTheDialog) {
    const KeyCase& c = GetParam();
    std::unique_ptr<SettingsDialog> dialog = open(0, 1);
    auto* focus = dialog->findChild<QWidget*>(c.focus);
    ASSERT_NE(focus, nullptr);
    focus->setFocus();
    QTest::keyClick(focus, c.key);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(values.sendWay, SendWay::TopToBottom);
    EXPECT_EQ(values.delaySeconds, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, SettingsDialogKeys,
                         ::testing::Values(KeyCase{"EscapeInTheDelayBox", "Text1", Qt::Key_Escape},
                                           KeyCase{"EscapeOnAnOption", "OptWay0", Qt::Key_Escape},
                                           KeyCase{"EscapeOnCancel", "CmdCancel", Qt::Key_Escape},
                                           KeyCase{"EnterInTheDelayBox", "Text1", Qt::Key_Return},
                                           KeyCase{"EnterOnAnOption", "OptWay1", Qt::Key_Enter},
                                           KeyCase{"EnterOnOk", "CmdStart", Qt::Key_Return}),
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
// Opening through showSettingsDialog

// Calls act once with the active modal message box, as soon as there is one.
void whenBox(std::function<void(QMessageBox*)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll->stop();
        poll->deleteLater();
        act(box);
    });
    poll->start(1);
}

// Calls act with the open dialog, failing and closing whatever is modal if it
// is no Settings dialog.
void whenSettings(std::function<void(SettingsDialog&)> act) {
    whenModal([act = std::move(act)](QWidget* modal) {
        auto* dialog = qobject_cast<SettingsDialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "the modal window is no Settings dialog";
            modal->close();
            return;
        }
        act(*dialog);
    });
}

TEST(ShowSettingsDialog, EachOpeningStartsAfreshFromTheCurrentValues) {
    Harness h;
    h.values = ProgramValues{.sendWay = SendWay::TopToBottom, .delaySeconds = 1};
    test::HangGuard guard;
    std::vector<QPointer<SettingsDialog>> shown;

    // Changed, then cancelled.
    whenSettings([&](SettingsDialog& dialog) {
        shown.emplace_back(&dialog);
        EXPECT_TRUE(dialog.isModal());
        clickButton(dialog.wayOptions()[2]);
        typeDelay(dialog, "5");
        clickButton(dialog.cancelButton());
    });
    showSettingsDialog(h.deps(), h.icon, nullptr);

    // The cancelled choices are gone; this time OK.
    whenSettings([&](SettingsDialog& dialog) {
        shown.emplace_back(&dialog);
        EXPECT_EQ(checkedWay(dialog), 0);
        EXPECT_EQ(dialog.delayBox()->text(), "1");
        clickButton(dialog.wayOptions()[1]);
        typeDelay(dialog, "6");
        clickButton(dialog.okButton());
    });
    showSettingsDialog(h.deps(), h.icon, nullptr);
    EXPECT_EQ(h.log, (Log{"save Way 1 Delay 6", "showWay 1 6"}));

    // The confirmed ones are shown.
    whenSettings([&](SettingsDialog& dialog) {
        shown.emplace_back(&dialog);
        EXPECT_EQ(checkedWay(dialog), 1);
        EXPECT_EQ(dialog.delayBox()->text(), "6");
        dialog.close();
    });
    showSettingsDialog(h.deps(), h.icon, nullptr);

    ASSERT_EQ(shown.size(), 3u);
    for (const QPointer<SettingsDialog>& dialog : shown)
        EXPECT_TRUE(dialog.isNull()) << "discarded on closing";
    EXPECT_EQ(h.log.size(), 2u);
}

TEST(ShowSettingsDialog, TheRealBoxOpensOverTheDialogWhichStaysOpen) {
    Harness h;
    h.values = ProgramValues{.sendWay = SendWay::Random, .delaySeconds = 4};
    QtMessageBox realBox;
    SettingsDialogDeps deps = h.deps();
    SettingsDialogDeps withRealBox{.values = deps.values,
                                   .saveWayAndDelay = deps.saveWayAndDelay,
                                   .showSendWay = deps.showSendWay,
                                   .messageBox = realBox,
                                   .numberFormat = deps.numberFormat};
    test::HangGuard guard;
    int boxes = 0;
    whenSettings([&](SettingsDialog& dialog) {
        typeDelay(dialog, "");
        whenBox([&](QMessageBox* box) {
            ++boxes;
            EXPECT_EQ(box->text(), "Invalid Delay Number");
            EXPECT_EQ(box->windowTitle(), "Murmex Pro");
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_TRUE(dialog.isVisible());
            box->button(QMessageBox::Ok)->click();
        });
        dialog.okButton()->click();  // returns once the box is dismissed
        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        clickButton(dialog.cancelButton());
    });
    showSettingsDialog(withRealBox, h.icon, nullptr);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(h.log.empty());
    EXPECT_EQ(h.values.sendWay, SendWay::Random);
    EXPECT_EQ(h.values.delaySeconds, 4);
}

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
}  // namespace murmex
