// The main window: the message list, the rate box, the button row, the menus,
// the four send timers and the F12 poll.
#pragma once

#include <QMainWindow>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/player.h"
#include "core/talk.h"
#include "platform/qt/boxes.h"
#include "platform/qt/clock.h"
#include "platform/qt/randomsource.h"
#include "platform/qt/timer.h"
#include "ui/list_messages.h"
#include "ui/main_layout.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace murmex {

// What the main window needs from the rest of the program.
struct MainDeps {
    KeyOutput& keyOutput;
    KeyState& keyState;
    ProgramValues& values;
    NumberFormat numberFormat;
    // The settings store: the three read steps of start-up, and the writes.
    std::function<void()> readDelay;
    std::function<void()> readWay;
    std::function<std::string(const std::string& current)> readRate;
    std::function<void(const std::string& rate)> saveRate;
    std::function<void(std::int16_t way, const std::string& delayText)> saveWayDelay;
    // Opens an address with the desktop's default handler.
    std::function<void(const QUrl&)> openUrl;
    // The secondary windows, each made afresh and shown modally.
    std::function<void(QWidget* parent)> showSettings;
    std::function<void(QWidget* parent)> showAddMessage;
    std::function<void(QWidget* parent)> showAbout;
    std::function<void(QWidget* over)> showSplash;
    // The quick-save file: write the list to it, or append its messages.
    std::function<void()> quickSave;
    std::function<void()> loadQuickSave;
    // Ends the program at once (the event loop and every nested one).
    std::function<void()> endProgram;
};

class Main final : public QMainWindow, public TalkWindow {
    Q_OBJECT
public:
    explicit Main(MainDeps deps);
    ~Main() override;

    // The start-up sequence: reads the settings, sets the colours and the
    // send-way description, and shows the window.
    void load();
    // Writes the send-way description of the current Way into Label3.
    void ShowWay();
    // The exit step: writes the rate, then ends the program at once.
    void exitNow();

    Talk& talk() { return *talk_; }
    Player& player() { return player_; }
    MessageList& messages() { return *list_; }
    MessageBox& messageBox() { return messageBox_; }
    const MainLayout& layoutTwips() const { return layout_; }

    // TalkWindow
    std::string rateText() const override;
    void minimize() override;
    void setRateLocked(bool locked) override;
    void setButtonVisible(Button button, bool visible) override;
    void setStartCaption(const std::string& caption) override;
    void setCaption(const std::string& caption) override;

    // The controls, by their design names.
    QGroupBox* MFr;
    QListWidget* MsgList;
    QGroupBox* Frame1;
    QWidget* Pic1;
    QPushButton* CmdAbout;
    QPushButton* CmdDelete;
    QPushButton* CmdEdit;
    QPushButton* CmdAddMsg;
    QPushButton* CmdStart;
    QLabel* Label1;
    QLineEdit* TxtTime;
    QLabel* Label2;
    QLabel* Label3;
    std::array<QtRepeatingTimer, 4> Timer;
    QtRepeatingTimer KeyCatch;

    QAction* MSave;
    QAction* MLoad;
    QAction* MAddMsg;
    QAction* MEditMsg;
    QAction* MDelete;
    QAction* MClear;
    QAction* MSettings;
    QAction* MAbout;
    QAction* autoweb;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void applyLayout();
    void placeLayout();
    void setHoverFrame(bool on);
    void openSettings();
    void wireCommands();
    static void call(const std::function<void()>& f) {
        if (f) f();
    }

    MainDeps deps_;
    QtRepeatingTimer pace_;
    QtClock clock_;
    QtRandomSource random_;
    QtMessageBox messageBox_;
    QtInputBox inputBox_;
    Player player_;
    std::unique_ptr<ListMessages> list_;
    std::unique_ptr<Talk> talk_;
    MainLayout layout_;
    bool exiting_ = false;
};

}  // namespace murmex
