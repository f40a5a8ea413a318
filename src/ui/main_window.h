// The main window: the message list, the rate box, the button row and the
// menus, over the talk engine it makes from the platform's ports.
#pragma once

#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>

#include "core/player.h"
#include "core/quicksave.h"
#include "core/talk.h"
#include "engine/talk_engine.h"
#include "platform/qt/boxes.h"
#include "settings/settings.h"
#include "ui/main_layout.h"
#include "ui/qt_message_list.h"

class QAction;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace murmex {

// The description of a send way under the main window's buttons; nullptr for
// a way it does not know.
const char* sendWayDescription(SendWay way);

// What the main window needs from the rest of the program. Every member is
// required: the window's constructor names a function that was not given.
struct MainDeps {
    // The platform's ports, from which the window makes its talk engine.
    KeyOutput& keyOutput;
    KeyState& keyState;
    FocusedWindow& focusedWindow;
    ProgramValues& values;
    NumberFormat numberFormat;
    // The kept settings: read by the start-up; the rate is written at the
    // exit, Keep to the Game Window as it is ticked.
    Settings& settings;
    // The quick-save file, and the 8-bit code page it is written in.
    FileStore& quickSaveFile;
    const CodePage& fileCodePage;
    // Opens an address with the desktop's default handler.
    std::function<void(const QUrl&)> openUrl;
    // The secondary windows, each made afresh and shown modally.
    std::function<void(QWidget* parent)> showSettings;
    std::function<void(QWidget* parent)> showAddMessage;
    std::function<void(QWidget* parent)> showAbout;
    std::function<void(QWidget* over)> showSplash;
    // Ends the program at once (the event loop and every nested one).
    std::function<void()> endProgram;
};

class MainWindow final : public QMainWindow, public TalkWindow {
    Q_OBJECT
public:
    // Throws std::invalid_argument, naming the member, when a function of
    // `deps` is empty.
    explicit MainWindow(MainDeps deps);
    ~MainWindow() override;

    // The start-up sequence: reads the settings, sets the colours and the
    // send-way description, and shows the window.
    void load();
    // Describes the current send way under the buttons.
    void showSendWay();
    // The exit step: writes the rate, then ends the program at once.
    void exitNow();
    // Says something the user must know for as long as the program runs, in
    // a line below the controls (the inner area keeps its size); `details`
    // shows as its tooltip.
    void showNotice(const QString& text, const QString& details);

    Talk& talk() { return engine_->talk(); }
    Player& player() { return engine_->player(); }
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
    bool programHasFocus() const override;
    bool ownsWindow(std::uint64_t window) const override;

    // The controls, for the tests (each also carries its object name).
    QGroupBox* outerFrame() const { return outerFrame_; }
    QListWidget* listWidget() const { return listWidget_; }
    QGroupBox* panel() const { return panel_; }
    QWidget* buttonStrip() const { return buttonStrip_; }
    QPushButton* aboutButton() const { return aboutButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QPushButton* editButton() const { return editButton_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* startButton() const { return startButton_; }
    QLabel* rateLabel() const { return rateLabel_; }
    QLineEdit* rateBox() const { return rateBox_; }
    QLabel* secondsLabel() const { return secondsLabel_; }
    QLabel* wayLabel() const { return wayLabel_; }
    const QtRepeatingTimer& sendTimer() const { return engine_->sendTimer(); }
    const QtRepeatingTimer& f12Poll() const { return engine_->f12Poll(); }
    QAction* quickSaveItem() const { return quickSaveItem_; }
    QAction* loadQuickSaveItem() const { return loadQuickSaveItem_; }
    QAction* addItem() const { return addItem_; }
    QAction* editItem() const { return editItem_; }
    QAction* deleteItem() const { return deleteItem_; }
    QAction* clearItem() const { return clearItem_; }
    QAction* settingsItem() const { return settingsItem_; }
    QAction* keepToWindowItem() const { return keepToWindowItem_; }
    QAction* aboutItem() const { return aboutItem_; }
    QAction* webAddressItem() const { return webAddressItem_; }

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
    // Whether the key is the shortcut of one of the window's menu items.
    bool isMenuShortcut(const QKeyEvent& key) const;
    void openSettings();
    void wireCommands();

    MainDeps deps_;

    QGroupBox* outerFrame_ = nullptr;
    QListWidget* listWidget_ = nullptr;
    QGroupBox* panel_ = nullptr;
    QWidget* buttonStrip_ = nullptr;  // the buttons, the rate and the send way
    QPushButton* aboutButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QLabel* rateLabel_ = nullptr;
    QLineEdit* rateBox_ = nullptr;
    QLabel* secondsLabel_ = nullptr;
    QLabel* wayLabel_ = nullptr;  // the send-way description; a click opens Settings
    QAction* quickSaveItem_ = nullptr;
    QAction* loadQuickSaveItem_ = nullptr;
    QAction* addItem_ = nullptr;
    QAction* editItem_ = nullptr;
    QAction* deleteItem_ = nullptr;
    QAction* clearItem_ = nullptr;
    QAction* settingsItem_ = nullptr;
    QAction* keepToWindowItem_ = nullptr;  // checked: talking keeps to one window
    QAction* aboutItem_ = nullptr;
    QAction* webAddressItem_ = nullptr;

    QtMessageBox messageBox_;
    QtInputBox inputBox_;
    std::unique_ptr<QtMessageList> list_;
    std::unique_ptr<TalkEngine> engine_;  // over list_ and this window
    MainLayout layout_;
    bool exiting_ = false;
};

}  // namespace murmex
