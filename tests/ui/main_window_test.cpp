#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "platform/recording/recording_key_output.h"
#include "qt_support.h"
#include "ui/product.h"

namespace murmex {
namespace {

class HeldKeys final : public KeyState {
public:
    bool isDown(NamedKey key) override { return key == NamedKey::F12 && f12; }
    bool f12 = false;
};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        window = std::make_unique<Main>(MainDeps{
            .keyOutput = output,
            .keyState = keys,
            .values = values,
            .numberFormat = NumberFormat{},
            .readDelay =
                [this] {
                    calls.push_back("read Delay");
                    values.Delay = 1;
                },
            .readWay = [this] { calls.push_back("read Way"); },
            .readRate =
                [this](const std::string& current) {
                    calls.push_back("read TxtTime");
                    return storedRate.empty() ? current : storedRate;
                },
            .saveRate = [this](const std::string& rate) { calls.push_back("save TxtTime " + rate); },
            .saveWayDelay =
                [this](std::int16_t way, const std::string& delay) {
                    calls.push_back("save " + std::to_string(way) + " " + delay);
                },
            .openUrl = [this](const QUrl& url) { opened.push_back(url.toString()); },
            .showSettings = [this](QWidget*) { calls.push_back("settings"); },
            .showAddMessage = [this](QWidget*) { calls.push_back("add"); },
            .showAbout = [this](QWidget*) { calls.push_back("about"); },
            .showSplash = [this](QWidget*) { calls.push_back("splash"); },
            .quickSave = [this] { calls.push_back("quick save"); },
            .loadQuickSave = [this] { calls.push_back("load quick save"); },
            .endProgram = [this] { calls.push_back("end"); },
        });
    }
    ~MainWindowTest() override { window.reset(); }

    // Holds F12 across two polls of KeyCatch, then lets it go for one.
    void pressF12() {
        keys.f12 = true;
        window->talk().pollF12();
        window->talk().pollF12();
        keys.f12 = false;
        window->talk().pollF12();
    }

    RecordingKeyOutput output;
    HeldKeys keys;
    ProgramValues values;
    std::string storedRate;
    std::vector<std::string> calls;
    std::vector<QString> opened;
    std::unique_ptr<Main> window;
};

TEST(MainLayoutRuleTest, LaysOutTheDesignAndTheOddSizes) {
    MainLayout design;
    applyLayoutRule(design, kMainInnerWidth, kMainInnerHeight);
    EXPECT_EQ(design.MFr, (TwipsRect{100, 10, 7675, 5645}));
    EXPECT_EQ(design.Frame1, (TwipsRect{100, 4130, 7475, 1455}));
    EXPECT_EQ(design.MsgList, (TwipsRect{120, 240, 7375, 3790}));
    EXPECT_EQ(design.Pic1.left, 190);

    MainLayout minimised = design;
    applyLayoutRule(minimised, 0, 0);
    EXPECT_EQ(minimised, design) << "minimised, nothing moves";

    MainLayout low = design;
    applyLayoutRule(low, kMainInnerWidth, 1800);  // 1800 - 100 - 1455 - 400 < 0
    EXPECT_EQ(low.MFr.height, 1700);
    EXPECT_EQ(low.MsgList.height, 3790) << "the list keeps its previous height";
    EXPECT_EQ(low.Frame1.top, 4130) << "and the panel stays below it, outside the frame";

    MainLayout narrow = design;
    applyLayoutRule(narrow, 5000, kMainInnerHeight);
    EXPECT_EQ(narrow.Frame1.width, 4600);
    EXPECT_EQ(narrow.Pic1.left, 2300 - 3547.5f) << "the button row stays centred, cut off on both sides";
    EXPECT_LT(narrow.Pic1.left, 0);

    MainLayout tiny = design;
    applyLayoutRule(tiny, 150, 50);
    EXPECT_EQ(tiny.MFr.width, design.MFr.width) << "a negative width is skipped";
    EXPECT_EQ(tiny.MFr.height, design.MFr.height);
}

TEST_F(MainWindowTest, StartsUpInOrderWithTheDesign) {
    storedRate = "3";
    window->load();
    EXPECT_EQ(calls, (std::vector<std::string>{"read Delay", "read Way", "read TxtTime", "splash"}))
        << "the splash comes last, over the shown window";
    EXPECT_EQ(window->TxtTime->text(), "3");
    EXPECT_EQ(window->windowTitle(), "RuneScape Murmex Professional");
    EXPECT_EQ(window->CmdStart->text(), "Start (F12)");
    EXPECT_EQ(window->Label3->text(), "Messages will be sent from top to bottom");
    EXPECT_EQ(window->MsgList->palette().color(QPalette::Base), QColor(77, 127, 230));
    EXPECT_EQ(window->TxtTime->palette().color(QPalette::Base), QColor(77, 127, 230));
    EXPECT_EQ(window->MsgList->count(), 0);
    EXPECT_EQ(window->TxtTime->maxLength(), 4);
    EXPECT_EQ(window->centralWidget()->size(), QSize(525, 383))
        << "the inner area opens at 7875 x 5745 twips";
    EXPECT_EQ(window->MFr->geometry(), QRect(7, 1, 512, 376));
    EXPECT_EQ(window->MsgList->geometry(), QRect(8, 16, 492, 253));
    EXPECT_EQ(window->Frame1->geometry(), QRect(7, 275, 498, 97));
    EXPECT_EQ(window->Pic1->geometry(), QRect(13, 12, 473, 69));
    EXPECT_TRUE(window->KeyCatch.isEnabled());
    for (const auto& t : window->Timer) EXPECT_FALSE(t.isEnabled());
}

TEST_F(MainWindowTest, ShowWayWritesTheDescriptionOfTheWay) {
    const char* captions[] = {"Messages will be sent from top to bottom",
                              "Messages will be sent from bottom to top", "Messages will be sent in random",
                              "Send only seleted message"};
    for (std::int16_t way = 0; way < 4; ++way) {
        values.Way = way;
        window->ShowWay();
        EXPECT_EQ(window->Label3->text(), captions[way]);
    }
    values.Way = 7;
    window->ShowWay();
    EXPECT_EQ(window->Label3->text(), captions[3]) << "any other way leaves the caption";
}

TEST_F(MainWindowTest, AStoredWayOutsideTheRangeLeavesTheDescriptionEmpty) {
    values.Way = 7;
    window->load();
    EXPECT_EQ(window->Label3->text(), "");
}

TEST_F(MainWindowTest, TalkingSwitchesBetweenTheStartedAndStoppedLooks) {
    window->load();
    window->messages().append("hello");
    pressF12();
    EXPECT_TRUE(window->talk().isTalking());
    EXPECT_EQ(window->windowTitle(), "MRV - Started");
    EXPECT_EQ(window->CmdStart->text(), "&Stop (F12)");
    EXPECT_TRUE(window->TxtTime->isReadOnly());
    for (QPushButton* b : {window->CmdDelete, window->CmdAddMsg, window->CmdAbout, window->CmdEdit})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    EXPECT_FALSE(window->CmdStart->isHidden());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->Timer[0].isEnabled());
    EXPECT_EQ(window->Timer[0].period(), 5000);

    window->CmdStart->click();
    EXPECT_FALSE(window->talk().isTalking());
    EXPECT_EQ(window->windowTitle(), "MRV - Stopped");
    EXPECT_EQ(window->CmdStart->text(), "&Start (F12)");
    EXPECT_FALSE(window->TxtTime->isReadOnly());
    for (QPushButton* b : {window->CmdDelete, window->CmdAddMsg, window->CmdAbout, window->CmdEdit})
        EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
    EXPECT_TRUE(window->isMinimized()) << "stopping does not restore the window";
    for (const auto& t : window->Timer) EXPECT_FALSE(t.isEnabled());
}

TEST_F(MainWindowTest, ARefusedStartByF12ShowsOneBoxAndEmptiesTheLatch) {
    window->load();  // the list is empty
    test::HangGuard guard;
    int boxes = 0;
    QString text;
    test::whenModal([&](QWidget* modal) {
        ++boxes;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            box->accept();
        }
    });
    pressF12();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(text, "There is no message to talk!");
    EXPECT_FALSE(window->talk().f12Latched());
    EXPECT_FALSE(window->talk().isTalking());
}

TEST_F(MainWindowTest, ClosingWhileTalkingWritesTheRateAndEndsAtOnce) {
    window->load();
    window->messages().append("hello");
    window->TxtTime->setText("7");
    window->CmdStart->click();
    ASSERT_TRUE(window->talk().isTalking());
    calls.clear();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(calls, (std::vector<std::string>{"save TxtTime 7", "end"}));
    for (const auto& t : window->Timer) EXPECT_FALSE(t.isEnabled());
    EXPECT_FALSE(window->KeyCatch.isEnabled());
    EXPECT_TRUE(output.keysDown().empty());
}

TEST_F(MainWindowTest, TheSendWayDescriptionFramesOnHoverAndOpensTheSettings) {
    window->load();
    auto frame = [&] { return window->Label3->frameStyle() != QFrame::NoFrame; };
    auto moveOver = [](QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    };
    EXPECT_FALSE(frame());
    moveOver(window->Label3);
    EXPECT_TRUE(frame());
    for (QWidget* w : {static_cast<QWidget*>(window->CmdEdit), static_cast<QWidget*>(window->TxtTime),
                       static_cast<QWidget*>(window->MsgList)}) {
        moveOver(w);
        EXPECT_TRUE(frame()) << "a move over " << w->objectName().toStdString() << " leaves the frame";
    }
    for (QWidget* w : {static_cast<QWidget*>(window->Pic1), static_cast<QWidget*>(window->Frame1),
                       static_cast<QWidget*>(window->MFr)}) {
        moveOver(window->Label3);
        moveOver(w);
        EXPECT_FALSE(frame()) << "a move over " << w->objectName().toStdString() << " takes the frame off";
    }
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mousePress(window->Label3, b);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "settings"), 3);
    window->MSettings->trigger();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "settings"), 4);
}

TEST_F(MainWindowTest, HasTheMenusWithTheirShortcuts) {
    const struct {
        QAction* action;
        const char* caption;
        const char* keys;
    } items[] = {
        {window->MSave, "Quick Save", "Ctrl+S"},       {window->MLoad, "Load Quick Save", "Ctrl+O"},
        {window->MAddMsg, "Add Message", "Ctrl+A"},    {window->MEditMsg, "Edit Message", "Ctrl+E"},
        {window->MDelete, "Delete Message", "Ctrl+D"}, {window->MClear, "Clear all messages", "Ctrl+C"},
        {window->MSettings, "Settings", "F4"},         {window->MAbout, "About", "Ctrl+H"},
    };
    for (const auto& item : items) {
        EXPECT_EQ(item.action->text(), item.caption);
        EXPECT_EQ(item.action->shortcut(), QKeySequence(item.keys)) << item.caption;
    }
    window->autoweb->trigger();
    EXPECT_EQ(opened, std::vector<QString>{webAddress()});
}

}  // namespace
}  // namespace murmex
