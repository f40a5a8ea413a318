#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "qt_support.h"
#include "recording/recording_key_output.h"
#include "ui/product.h"

namespace murmex {
namespace {

class HeldKeys final : public KeyState {
public:
    bool isDown(NamedKey key) override { return key == NamedKey::F12 && f12; }
    bool f12 = false;
};

class NamedFocus final : public FocusedWindow {
public:
    FocusLook look() override { return {FocusLook::Kind::Window, window, "game", false}; }
    void follow(std::optional<std::uint64_t>) override {}
    bool followedGone() override { return false; }
    std::uint64_t window = 1;
};

// The settings store, as the window reaches it through Settings: entries by
// name, each read and write noted in the order made.
class NotedStore final : public SettingsBackend {
public:
    explicit NotedStore(std::vector<std::string>& calls) : calls_(calls) {}
    std::optional<std::string> read(const std::string&, const std::string&, const std::string& key) override {
        calls_.push_back("read " + key);
        const auto it = entries.find(key);
        return it == entries.end() ? "" : it->second;
    }
    bool write(const std::string&, const std::string&, const std::string& key,
               const std::string& value) override {
        calls_.push_back("save " + key + " " + value);
        entries[key] = value;
        return true;
    }
    std::map<std::string, std::string> entries;

private:
    std::vector<std::string>& calls_;
};

class QuickSaveFileInMemory final : public FileStore {
public:
    std::optional<std::string> read() override { return content; }
    bool replace(std::string_view bytes) override {
        content = std::string(bytes);
        return true;
    }
    std::optional<std::string> content;  // nullopt: no file
};

// A code page with no character beyond ASCII, so that a list with one is
// written as UTF-8 (Windows-1252 would write é as one byte).
class AsciiCodePage final : public CodePage {
public:
    std::optional<std::string> fromUtf8(std::string_view utf8) const override {
        if (std::any_of(utf8.begin(), utf8.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            return std::nullopt;
        return std::string(utf8);
    }
    std::string toUtf8(std::string_view bytes) const override { return std::string(bytes); }
};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { window = std::make_unique<MainWindow>(deps()); }
    ~MainWindowTest() override { window.reset(); }

    // Every dependency, each noting its use in `calls`.
    MainDeps deps() {
        return MainDeps{
            .keyOutput = output,
            .keyState = keys,
            .focusedWindow = focus,
            .values = values,
            .numberFormat = NumberFormat{},
            .settings = settings,
            .quickSaveFile = file,
            .fileCodePage = codePage,
            .openUrl = [this](const QUrl& url) { opened.push_back(url.toString()); },
            .showSettings = [this](QWidget*) { calls.push_back("settings"); },
            .showAddMessage = [this](QWidget*) { calls.push_back("add"); },
            .showAbout = [this](QWidget*) { calls.push_back("about"); },
            .showSplash = [this](QWidget*) { calls.push_back("splash"); },
            .endProgram = [this] { calls.push_back("end"); },
        };
    }
    // Holds F12 across two polls, then lets it go for one.
    void pressF12() {
        keys.f12 = true;
        window->talk().pollF12();
        window->talk().pollF12();
        keys.f12 = false;
        window->talk().pollF12();
    }

    RecordingKeyOutput output;
    HeldKeys keys;
    NamedFocus focus;
    ProgramValues values;
    std::vector<std::string> calls;
    NotedStore store{calls};
    Settings settings{store, NumberFormat{}, values};
    QuickSaveFileInMemory file;
    AsciiCodePage codePage;
    std::vector<QString> opened;
    std::unique_ptr<MainWindow> window;
};

TEST(MainLayoutRuleTest, LaysOutTheDesignAndTheOddSizes) {
    MainLayout design;
    applyLayoutRule(design, kMainInnerWidth, kMainInnerHeight);
    EXPECT_EQ(design.frame, (TwipsRect{100, 10, 7675, 5645}));
    EXPECT_EQ(design.panel, (TwipsRect{100, 4130, 7475, 1455}));
    EXPECT_EQ(design.list, (TwipsRect{120, 240, 7375, 3790}));
    EXPECT_EQ(design.strip.left, 190);

    MainLayout minimised = design;
    applyLayoutRule(minimised, 0, 0);
    EXPECT_EQ(minimised, design) << "minimised, nothing moves";

    MainLayout low = design;
    applyLayoutRule(low, kMainInnerWidth, 1800);  // 1800 - 100 - 1455 - 400 < 0
    EXPECT_EQ(low.frame.height, 1700);
    EXPECT_EQ(low.list.height, 3790) << "the list keeps its previous height";
    EXPECT_EQ(low.panel.top, 4130) << "and the panel stays below it, outside the frame";

    MainLayout narrow = design;
    applyLayoutRule(narrow, 5000, kMainInnerHeight);
    EXPECT_EQ(narrow.panel.width, 4600);
    EXPECT_EQ(narrow.strip.left, 2300 - 3547.5f) << "the button row stays centred, cut off on both sides";
    EXPECT_LT(narrow.strip.left, 0);

    MainLayout tiny = design;
    applyLayoutRule(tiny, 150, 50);
    EXPECT_EQ(tiny.frame.width, design.frame.width) << "a negative width is skipped";
    EXPECT_EQ(tiny.frame.height, design.frame.height);
}

TEST_F(MainWindowTest, StartsUpInOrderWithTheDesign) {
    store.entries[kRateEntry] = "3";
    window->load();
    EXPECT_EQ(calls, (std::vector<std::string>{"read Delay", "read Way", "read TxtTime", "read KeepToWindow",
                                               "splash"}))
        << "the splash comes last, over the shown window";
    EXPECT_EQ(window->rateBox()->text(), "3");
    EXPECT_EQ(window->windowTitle(), "RuneScape Murmex Professional");
    EXPECT_EQ(window->startButton()->text(), "Start (F12)");
    EXPECT_EQ(window->wayLabel()->text(), "Messages will be sent from top to bottom");
    EXPECT_EQ(window->listWidget()->palette().color(QPalette::Base), QColor(77, 127, 230));
    EXPECT_EQ(window->rateBox()->palette().color(QPalette::Base), QColor(77, 127, 230));
    EXPECT_EQ(window->listWidget()->count(), 0);
    EXPECT_EQ(window->rateBox()->maxLength(), 4);
    EXPECT_EQ(window->centralWidget()->size(), QSize(525, 383))
        << "the inner area opens at 7875 x 5745 twips";
    EXPECT_EQ(window->outerFrame()->geometry(), QRect(7, 1, 512, 376));
    EXPECT_EQ(window->listWidget()->geometry(), QRect(8, 16, 492, 253));
    EXPECT_EQ(window->panel()->geometry(), QRect(7, 275, 498, 97));
    EXPECT_EQ(window->buttonStrip()->geometry(), QRect(13, 12, 473, 69));
    EXPECT_TRUE(window->f12Poll().isEnabled());
    EXPECT_FALSE(window->sendTimer().isEnabled());
}

TEST_F(MainWindowTest, TheSendWayIsDescribedUnderTheButtons) {
    const char* captions[] = {"Messages will be sent from top to bottom",
                              "Messages will be sent from bottom to top", "Messages will be sent in random",
                              "Send only seleted message"};
    for (std::int16_t way = 0; way < 4; ++way) {
        values.sendWay = SendWay{way};
        window->showSendWay();
        EXPECT_EQ(window->wayLabel()->text(), captions[way]);
    }
    values.sendWay = SendWay{7};
    window->showSendWay();
    EXPECT_EQ(window->wayLabel()->text(), captions[3]) << "an unknown way leaves the description";
}

TEST_F(MainWindowTest, AStoredWayOutsideTheRangeLeavesTheDescriptionEmpty) {
    values.sendWay = SendWay{7};
    window->load();
    EXPECT_EQ(window->wayLabel()->text(), "");
}

TEST_F(MainWindowTest, KeepToTheGameWindowIsAToolsItemWithACheckKeptInTheStore) {
    QAction* item = window->keepToWindowItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->objectName(), "MKeepToWindow");
    EXPECT_EQ(item->text(), "Keep to the Game Window");
    EXPECT_TRUE(item->isCheckable());
    auto* tools = window->findChild<QMenu*>("MTools");
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->actions().contains(item));

    store.entries[kKeepToWindowEntry] = "1";
    window->load();
    EXPECT_TRUE(item->isChecked()) << "as stored";
    calls.clear();
    item->trigger();
    EXPECT_FALSE(values.keepToGameWindow);
    item->trigger();
    EXPECT_TRUE(values.keepToGameWindow);
    EXPECT_EQ(calls, (std::vector<std::string>{"save KeepToWindow 0", "save KeepToWindow 1"}));
}

// The system names the focused window by the ids the toolkit's windows have,
// and may do so before the toolkit has heard that it has the focus.
TEST_F(MainWindowTest, KnowsItsOwnWindowsByTheirSystemIds) {
    window->load();
    const auto id = [](const QWidget& w) { return static_cast<std::uint64_t>(w.winId()); };
    EXPECT_TRUE(window->ownsWindow(id(*window)));
    QDialog dialog(window.get());
    dialog.show();
    EXPECT_TRUE(window->ownsWindow(id(dialog)));
    EXPECT_FALSE(window->ownsWindow(id(*window) + id(dialog) + 1000));
    QWidget unshown;
    EXPECT_EQ(unshown.windowHandle(), nullptr);
    EXPECT_FALSE(window->ownsWindow(0)) << "asking makes no window";
    EXPECT_EQ(unshown.windowHandle(), nullptr);
}

TEST_F(MainWindowTest, TalkingSwitchesBetweenTheStartedAndStoppedLooks) {
    window->load();
    window->messages().append("hello");
    pressF12();
    EXPECT_TRUE(window->talk().isTalking());
    EXPECT_EQ(window->windowTitle(), "MRV - Started");
    EXPECT_EQ(window->startButton()->text(), "&Stop (F12)");
    EXPECT_TRUE(window->rateBox()->isReadOnly());
    for (QPushButton* b :
         {window->deleteButton(), window->addButton(), window->aboutButton(), window->editButton()})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    EXPECT_FALSE(window->startButton()->isHidden());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->sendTimer().isEnabled());
    EXPECT_EQ(window->sendTimer().period(), 5000);

    window->startButton()->click();
    EXPECT_FALSE(window->talk().isTalking());
    EXPECT_EQ(window->windowTitle(), "MRV - Stopped");
    EXPECT_EQ(window->startButton()->text(), "&Start (F12)");
    EXPECT_FALSE(window->rateBox()->isReadOnly());
    for (QPushButton* b :
         {window->deleteButton(), window->addButton(), window->aboutButton(), window->editButton()})
        EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
    EXPECT_TRUE(window->isMinimized()) << "stopping does not restore the window";
    EXPECT_FALSE(window->sendTimer().isEnabled());
}

TEST_F(MainWindowTest, ASelectionMadeWhileMinimisedIsShownWhenTheWindowComesBack) {
    window->load();
    for (int i = 0; i < 60; ++i) window->messages().append("message " + std::to_string(i));
    auto* list = window->findChild<QListWidget*>("MsgList");
    window->startButton()->click();  // talking minimises the window
    ASSERT_TRUE(window->isMinimized());
    window->messages().select(3);
    window->messages().select(58);  // as the ticks do, far below the view
    EXPECT_EQ(window->messages().currentIndex(), 58);
    EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(58)}) << "one selected, as always";

    window->startButton()->click();
    window->showNormal();
    EXPECT_EQ(list->currentRow(), 58);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(58))))
        << "scrolled to the current message";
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
    window->rateBox()->setText("7");
    window->startButton()->click();
    ASSERT_TRUE(window->talk().isTalking());
    calls.clear();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(calls, (std::vector<std::string>{"save TxtTime 7", "end"}));
    EXPECT_FALSE(window->sendTimer().isEnabled());
    EXPECT_FALSE(window->f12Poll().isEnabled());
    EXPECT_TRUE(output.keysDown().empty());
}

TEST_F(MainWindowTest, TheSendWayDescriptionFramesOnHoverAndOpensTheSettings) {
    window->load();
    auto frame = [&] { return window->wayLabel()->frameStyle() != QFrame::NoFrame; };
    auto moveOver = [](QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    };
    EXPECT_FALSE(frame());
    moveOver(window->wayLabel());
    EXPECT_TRUE(frame());
    for (QWidget* w : {static_cast<QWidget*>(window->editButton()), static_cast<QWidget*>(window->rateBox()),
                       static_cast<QWidget*>(window->listWidget())}) {
        moveOver(w);
        EXPECT_TRUE(frame()) << "a move over " << w->objectName().toStdString() << " leaves the frame";
    }
    for (QWidget* w : {static_cast<QWidget*>(window->buttonStrip()), static_cast<QWidget*>(window->panel()),
                       static_cast<QWidget*>(window->outerFrame())}) {
        moveOver(window->wayLabel());
        moveOver(w);
        EXPECT_FALSE(frame()) << "a move over " << w->objectName().toStdString() << " takes the frame off";
    }
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mousePress(window->wayLabel(), b);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "settings"), 3);
    window->settingsItem()->trigger();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "settings"), 4);
}

TEST_F(MainWindowTest, HasTheMenusWithTheirShortcuts) {
    const struct {
        QAction* action;
        const char* caption;
        const char* keys;
    } items[] = {
        {window->quickSaveItem(), "Quick Save", "Ctrl+S"},
        {window->loadQuickSaveItem(), "Load Quick Save", "Ctrl+O"},
        {window->addItem(), "Add Message", "Ctrl+A"},
        {window->editItem(), "Edit Message", "Ctrl+E"},
        {window->deleteItem(), "Delete Message", "Ctrl+D"},
        {window->clearItem(), "Clear all messages", "Ctrl+C"},
        {window->settingsItem(), "Settings", "F4"},
        {window->aboutItem(), "About", "Ctrl+H"},
    };
    for (const auto& item : items) {
        EXPECT_EQ(item.action->text(), item.caption);
        EXPECT_EQ(item.action->shortcut(), QKeySequence(item.keys)) << item.caption;
    }
    window->webAddressItem()->trigger();
    EXPECT_EQ(opened, std::vector<QString>{webAddress()});
}

// Quick Save and Load Quick Save work on the window's own list, through the
// file and the code page the window was given.
TEST_F(MainWindowTest, TheFileMenuSavesTheListAndLoadsItBack) {
    window->load();
    window->messages().append("first");
    window->messages().append("caf\u00E9");
    window->quickSaveItem()->trigger();
    EXPECT_EQ(file.content, "first\r\ncaf\xC3\xA9\r\n") << "in UTF-8: the code page lacks \u00E9";

    window->loadQuickSaveItem()->trigger();
    QStringList items;
    for (int i = 0; i < window->listWidget()->count(); ++i) items << window->listWidget()->item(i)->text();
    EXPECT_EQ(items, (QStringList{"first", "caf\u00E9", "first", "caf\u00E9"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone";

    file.content.reset();
    test::HangGuard guard;
    QString shown;
    test::whenModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown = box->text();
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the box has the usual pointer";
            box->accept();
        }
    });
    window->loadQuickSaveItem()->trigger();
    EXPECT_EQ(shown, "Error Opening File!");
    EXPECT_EQ(window->listWidget()->count(), 4);
}

// A function left out of the dependencies is named when the window is made,
// not found out when its menu item is first used.
TEST_F(MainWindowTest, AFunctionLeftOutOfTheDependenciesIsNamedAtOnce) {
    const struct {
        const char* name;
        void (*leaveOut)(MainDeps& deps);
    } cases[] = {
        {"openUrl", [](MainDeps& d) { d.openUrl = nullptr; }},
        {"showSettings", [](MainDeps& d) { d.showSettings = nullptr; }},
        {"showAddMessage", [](MainDeps& d) { d.showAddMessage = nullptr; }},
        {"showAbout", [](MainDeps& d) { d.showAbout = nullptr; }},
        {"showSplash", [](MainDeps& d) { d.showSplash = nullptr; }},
        {"endProgram", [](MainDeps& d) { d.endProgram = nullptr; }},
    };
    for (const auto& c : cases) {
        MainDeps incomplete = deps();
        c.leaveOut(incomplete);
        try {
            MainWindow made(std::move(incomplete));
            ADD_FAILURE() << c.name << " was left out and the window was made";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("MainWindow: MainDeps::") + c.name + " is not given");
        }
    }
}

TEST_F(MainWindowTest, ANoticeShowsBelowTheControlsAndTheInnerAreaKeepsItsSize) {
    const QSize inner = window->centralWidget()->size();
    window->showNotice("Start no other copy.", "why: the folders");
    window->load();
    auto* notice = window->findChild<QLabel*>("Notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), "Start no other copy.");
    EXPECT_EQ(notice->toolTip(), "why: the folders");
    EXPECT_EQ(window->centralWidget()->size(), inner);
    EXPECT_GE(notice->mapTo(window.get(), QPoint(0, 0)).y(), window->centralWidget()->geometry().bottom())
        << "below the controls, hiding none of them";
}

// A text box takes Ctrl+A, Ctrl+C and Ctrl+E as its own editing keys (select
// all, copy, end of line) unless the window says otherwise.
TEST_F(MainWindowTest, TheMenuShortcutsWorkWhereverTheFocusIs) {
    window->load();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct {
        QAction* action;
        QKeyCombination keys;
    } items[] = {
        {window->quickSaveItem(), Qt::CTRL | Qt::Key_S},
        {window->loadQuickSaveItem(), Qt::CTRL | Qt::Key_O},
        {window->addItem(), Qt::CTRL | Qt::Key_A},
        {window->editItem(), Qt::CTRL | Qt::Key_E},
        {window->deleteItem(), Qt::CTRL | Qt::Key_D},
        {window->clearItem(), Qt::CTRL | Qt::Key_C},
        {window->settingsItem(), QKeyCombination(Qt::Key_F4)},
        {window->aboutItem(), Qt::CTRL | Qt::Key_H},
    };
    // Only which item a key reaches counts here, not what the item then does.
    std::vector<QAction*> triggered;
    for (const auto& item : items) {
        QObject::disconnect(item.action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(item.action, &QAction::triggered, [&, a = item.action] { triggered.push_back(a); });
    }
    window->rateBox()->setText("2.5");
    for (QWidget* focused :
         {static_cast<QWidget*>(window->rateBox()), static_cast<QWidget*>(window->listWidget()),
          static_cast<QWidget*>(window->startButton())}) {
        focused->setFocus();
        ASSERT_TRUE(focused->hasFocus()) << focused->objectName().toStdString();
        for (const auto& item : items) {
            triggered.clear();
            QTest::keyClick(focused, item.keys.key(), item.keys.keyboardModifiers());
            EXPECT_EQ(triggered, std::vector<QAction*>{item.action})
                << item.action->text().toStdString() << " with the focus on "
                << focused->objectName().toStdString();
        }
    }
    EXPECT_EQ(window->rateBox()->text(), "2.5") << "the keys did not edit the rate";
}

}  // namespace
}  // namespace murmex
