#include "ui/main_window.h"
#include "ui/design.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/list_commands.h"
#include "platform/qt/logging.h"
#include "platform/qt/quicksave_file.h"
#include "ui/product.h"

#ifndef MURMEX_WEB_ADDRESS
#define MURMEX_WEB_ADDRESS "https://www.murmexpro.com/"
#endif

namespace murmex {
namespace {

QRect pxRect(const TwipsRect& r) {
    return twipsRect(r.left, r.top, r.width, r.height);
}

QRect pxRect(int left, int top, int width, int height) {
    return twipsRect(left, top, width, height);
}

// Runs one step of a sequence whose steps stand on their own: a step that
// fails is abandoned, with a warning on the program's output, and the next
// one runs.
template <typename F>
void guarded(const char* what, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        qCWarning(lcUi, "%s failed: %s", what, e.what());
    }
}

// The dependencies, once each function among them is known to be given.
MainDeps required(MainDeps deps) {
    const std::pair<bool, const char*> given[] = {
        {bool(deps.openUrl), "openUrl"},
        {bool(deps.showSettings), "showSettings"},
        {bool(deps.showAddMessage), "showAddMessage"},
        {bool(deps.showAbout), "showAbout"},
        {bool(deps.showSplash), "showSplash"},
        {bool(deps.endProgram), "endProgram"},
    };
    for (const auto& [isGiven, name] : given)
        if (!isGiven)
            throw std::invalid_argument(std::string("MainWindow: MainDeps::") + name + " is not given");
    return deps;
}

}  // namespace

MainWindow::MainWindow(MainDeps deps) : deps_(required(std::move(deps))), messageBox_(this), inputBox_(this) {
    setObjectName("Main");
    setWindowTitle(kMainWindowTitle);
    setFont(mainFont(8.25));
    buildControls();
    buildMenus();
    list_ = std::make_unique<QtMessageList>(*listWidget_);
    wireCommands();
    // F12 is polled from the moment the window exists.
    engine_ = std::make_unique<TalkEngine>(TalkEngineDeps{.keyOutput = deps_.keyOutput,
                                                          .keyState = deps_.keyState,
                                                          .focusedWindow = &deps_.focusedWindow,
                                                          .values = deps_.values,
                                                          .numberFormat = deps_.numberFormat},
                                           *this, *list_, messageBox_);
    // The inner area opens at 7875 x 5745 twips, below a menu bar of whatever
    // height the style and the layout give it (the Windows style's is not its
    // size hint).
    const QSize inner(px(kMainInnerWidth), px(kMainInnerHeight));
    resize(inner.width(), inner.height() + menuBar()->sizeHint().height());
    layout()->activate();
    resize(size() + inner - centralWidget()->size());
}

MainWindow::~MainWindow() {
    engine_.reset();  // lets go of every key while the window still stands
}

void MainWindow::buildControls() {
    auto* inner = new QWidget(this);
    inner->setObjectName("MainInner");
    setCentralWidget(inner);
    inner->installEventFilter(this);

    outerFrame_ = new QGroupBox(inner);
    outerFrame_->setObjectName("MFr");
    outerFrame_->setFont(mainFont(9));
    listWidget_ = new QListWidget(outerFrame_);
    listWidget_->setObjectName("MsgList");
    listWidget_->setFont(mainFont(9));
    listWidget_->setSelectionMode(QAbstractItemView::SingleSelection);
    listWidget_->setSortingEnabled(false);
    // One line per item: laying out 100,000 loaded items then takes no time.
    listWidget_->setUniformItemSizes(true);
    {
        QPalette p = listWidget_->palette();
        p.setColor(QPalette::Base, Qt::black);
        p.setColor(QPalette::Text, Qt::white);
        listWidget_->setPalette(p);
    }
    panel_ = new QGroupBox("Panel", outerFrame_);
    panel_->setObjectName("Frame1");
    panel_->setFont(mainFont(8.25));
    buttonStrip_ = new QWidget(panel_);
    buttonStrip_->setObjectName("Pic1");
    buttonStrip_->setFont(mainFont(9));

    auto button = [&](const char* name, const char* caption, int left) {
        QPushButton* b = makeButton(name, caption, buttonStrip_, pxRect(left, 240, 1335, 315));
        b->setFont(mainFont(8.25));
        return b;
    };
    aboutButton_ = button("CmdAbout", "About...", 60);
    deleteButton_ = button("CmdDelete", "Delete", 1440);
    editButton_ = button("CmdEdit", "Edit", 2820);
    addButton_ = button("CmdAddMsg", "Add", 4200);
    startButton_ = button("CmdStart", "Start (F12)", 5580);

    rateLabel_ = new QLabel("Message Rate:", buttonStrip_);
    rateLabel_->setObjectName("Label1");
    rateLabel_->setFont(mainFont(8.25));
    rateLabel_->move(px(60), px(720));
    rateLabel_->adjustSize();  // sizes itself to its text
    rateBox_ = new QLineEdit("5", buttonStrip_);
    rateBox_->setObjectName("TxtTime");
    rateBox_->setFont(mainFont(8.25));
    rateBox_->setMaxLength(4);
    rateBox_->setGeometry(pxRect(1380, 720, 495, 255));
    // Its editing keys must not hide the menu shortcuts (see eventFilter).
    rateBox_->installEventFilter(this);
    secondsLabel_ = new QLabel("sec", buttonStrip_);
    secondsLabel_->setObjectName("Label2");
    secondsLabel_->setFont(mainFont(8.25));
    secondsLabel_->setGeometry(pxRect(1920, 720, 375, 255));
    wayLabel_ = new QLabel(buttonStrip_);
    wayLabel_->setObjectName("Label3");
    wayLabel_->setFont(mainFont(8.25));
    wayLabel_->setAlignment(Qt::AlignCenter);
    wayLabel_->setAttribute(Qt::WA_TranslucentBackground);
    wayLabel_->setGeometry(pxRect(2340, 720, 4575, 255));
    wayLabel_->setFrameStyle(QFrame::NoFrame);

    // The hover frame follows the pointer over these surfaces.
    for (QWidget* w : {static_cast<QWidget*>(outerFrame_), static_cast<QWidget*>(panel_), buttonStrip_,
                       static_cast<QWidget*>(wayLabel_)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    placeLayout();

    QWidget::setTabOrder(listWidget_, startButton_);
    QWidget::setTabOrder(startButton_, addButton_);
    QWidget::setTabOrder(addButton_, editButton_);
    QWidget::setTabOrder(editButton_, deleteButton_);
    QWidget::setTabOrder(deleteButton_, aboutButton_);
    QWidget::setTabOrder(aboutButton_, rateBox_);
    listWidget_->setFocus();

    connect(startButton_, &QPushButton::clicked, this, [this] { engine_->talk().toggleTalking(); });
}

void MainWindow::buildMenus() {
    auto action = [this](QMenu* menu, const char* name, const char* caption, QKeySequence keys) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(keys);
        return a;
    };
    QMenu* file = menuBar()->addMenu("File (&F)");
    file->setObjectName("MFile");
    quickSaveItem_ = action(file, "MSave", "Quick Save", QKeySequence(Qt::CTRL | Qt::Key_S));
    loadQuickSaveItem_ = action(file, "MLoad", "Load Quick Save", QKeySequence(Qt::CTRL | Qt::Key_O));
    QMenu* edit = menuBar()->addMenu("Edit (&E)");
    edit->setObjectName("MEdit");
    addItem_ = action(edit, "MAddMsg", "Add Message", QKeySequence(Qt::CTRL | Qt::Key_A));
    editItem_ = action(edit, "MEditMsg", "Edit Message", QKeySequence(Qt::CTRL | Qt::Key_E));
    deleteItem_ = action(edit, "MDelete", "Delete Message", QKeySequence(Qt::CTRL | Qt::Key_D));
    edit->addSeparator()->setObjectName("Mline");
    clearItem_ = action(edit, "MClear", "Clear all messages", QKeySequence(Qt::CTRL | Qt::Key_C));
    QMenu* tools = menuBar()->addMenu("Tools (&T)");
    tools->setObjectName("MTools");
    settingsItem_ = action(tools, "MSettings", "Settings", QKeySequence(Qt::Key_F4));
    keepToWindowItem_ = action(tools, "MKeepToWindow", "Keep to the Game Window", QKeySequence());
    keepToWindowItem_->setCheckable(true);
    QMenu* help = menuBar()->addMenu("Help (&H)");
    help->setObjectName("MHelp");
    aboutItem_ = action(help, "MAbout", "About", QKeySequence(Qt::CTRL | Qt::Key_H));
    webAddressItem_ = menuBar()->addAction(webAddress());
    webAddressItem_->setObjectName("autoweb");
}

void MainWindow::wireCommands() {
    // A button and a menu item that carry the same command run the same handler.
    auto both = [this](QPushButton* button, QAction* item, auto handler) {
        if (button) connect(button, &QPushButton::clicked, this, handler);
        if (item) connect(item, &QAction::triggered, this, handler);
    };
    auto add = [this] { deps_.showAddMessage(this); };
    auto edit = [this] { editMessage(*list_, inputBox_, messageBox_); };
    auto remove = [this] { deleteMessage(*list_, messageBox_); };
    auto about = [this] { deps_.showAbout(this); };
    both(addButton_, addItem_, add);
    both(editButton_, editItem_, edit);
    both(deleteButton_, deleteItem_, remove);
    both(aboutButton_, aboutItem_, about);
    both(nullptr, clearItem_, [this] { clearMessages(*list_); });
    // A large file takes a moment: the wait cursor shows meanwhile.
    both(nullptr, quickSaveItem_, [this] {
        BusyCursor busy(messageBox_);
        quickSave(*list_, deps_.quickSaveFile, busy, deps_.fileCodePage);
    });
    both(nullptr, loadQuickSaveItem_, [this] {
        BusyCursor busy(messageBox_);
        loadQuickSave(*list_, deps_.quickSaveFile, busy, deps_.fileCodePage);
    });
    both(nullptr, settingsItem_, [this] { openSettings(); });
    // Triggered only by the user: load() sets the check without writing it back.
    connect(keepToWindowItem_, &QAction::triggered, this, [this](bool on) {
        engine_->talk().setKeepToGameWindow(on);
        deps_.settings.saveKeepToWindow(on);
    });
    both(nullptr, webAddressItem_, [this] { deps_.openUrl(QUrl(webAddress())); });
}

void MainWindow::load() {
    // Talking is stopped and at the first message from the start: the talk
    // engine begins that way.
    guarded("reading the delay", [&] { deps_.settings.loadDelay(); });
    guarded("reading the send way", [&] { deps_.settings.loadWay(); });
    guarded("colouring the list", [&] {
        QPalette p = listWidget_->palette();
        p.setColor(QPalette::Base, inputColour());
        listWidget_->setPalette(p);
    });
    guarded("colouring the rate box", [&] {
        QPalette p = rateBox_->palette();
        p.setColor(QPalette::Base, inputColour());
        p.setColor(QPalette::Text, QApplication::palette().color(QPalette::Base));
        rateBox_->setPalette(p);
    });
    guarded("reading the rate", [&] {
        std::string rate = rateText();
        deps_.settings.loadRate(rate);
        rateBox_->setText(QString::fromStdString(rate));
    });
    guarded("describing the send way", [&] { showSendWay(); });
    guarded("reading whether to keep to the game window", [&] {
        deps_.settings.loadKeepToWindow();
        keepToWindowItem_->setChecked(deps_.values.keepToGameWindow);
    });
    guarded("showing the main window", [&] {
        if (QScreen* screen = QApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        show();
    });
    // The splash closes itself; the main window takes input after that.
    guarded("showing the splash", [&] { deps_.showSplash(this); });
}

const char* sendWayDescription(SendWay way) {
    switch (way) {
    case SendWay::TopToBottom: return "Messages will be sent from top to bottom";
    case SendWay::BottomToTop: return "Messages will be sent from bottom to top";
    case SendWay::Random: return "Messages will be sent in random";
    case SendWay::OnlySelected: return "Send only seleted message";
    }
    return nullptr;
}

void MainWindow::showSendWay() {
    // An unknown way leaves the description as it is.
    if (const char* text = sendWayDescription(deps_.values.sendWay)) wayLabel_->setText(text);
}

void MainWindow::openSettings() {
    deps_.showSettings(this);
}

void MainWindow::placeLayout() {
    outerFrame_->setGeometry(pxRect(layout_.frame));
    listWidget_->setGeometry(pxRect(layout_.list));
    panel_->setGeometry(pxRect(layout_.panel));
    buttonStrip_->setGeometry(pxRect(layout_.strip));
}

void MainWindow::applyLayout() {
    const bool minimised = isMinimized();
    const float width = minimised ? 0.0f : static_cast<float>(centralWidget()->width()) * 15.0f;
    const float height = minimised ? 0.0f : static_cast<float>(centralWidget()->height()) * 15.0f;
    applyLayoutRule(layout_, width, height);
    placeLayout();
}

void MainWindow::setHoverFrame(bool on) {
    wayLabel_->setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    wayLabel_->setLineWidth(1);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        applyLayout();
    } else if (event->type() == QEvent::MouseMove) {
        // A move that a child did not take comes on to its container; only a
        // move over the container's own surface counts for it.
        auto* widget = static_cast<QWidget*>(watched);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (watched == wayLabel_) {
            setHoverFrame(true);
            return true;
        }
        if ((watched == outerFrame_ || watched == panel_ || watched == buttonStrip_) && !widget->childAt(at))
            setHoverFrame(false);
    } else if (watched == wayLabel_ && event->type() == QEvent::MouseButtonPress) {
        openSettings();
        return true;
    } else if (watched == rateBox_ && event->type() == QEvent::ShortcutOverride &&
               isMenuShortcut(*static_cast<QKeyEvent*>(event))) {
        // A text box claims Ctrl+A, Ctrl+C and (on X11) Ctrl+E for itself
        // before any shortcut is tried; leaving the event unaccepted lets the
        // menu item have the key, as it has everywhere else in the window.
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::isMenuShortcut(const QKeyEvent& key) const {
    const QKeySequence pressed(key.keyCombination());
    const QList<QAction*> actions = menuBar()->findChildren<QAction*>();
    return std::any_of(actions.begin(), actions.end(), [&](const QAction* action) {
        return action->isEnabled() && action->shortcut() == pressed;
    });
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    // No resize comes on minimising, and restoring may bring none either.
    applyLayout();
    // Talking selects a message each tick while the window is minimised: the
    // list then works out no regions to repaint, and is painted whole when
    // the window comes back.
    listWidget_->setUpdatesEnabled(!isMinimized());
    if (!isMinimized())
        if (QListWidgetItem* current = listWidget_->currentItem()) listWidget_->scrollToItem(current);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    exitNow();
}

void MainWindow::exitNow() {
    if (exiting_) return;
    exiting_ = true;
    // A failed write must not keep the program from ending.
    guarded("saving the rate", [&] { deps_.settings.saveRate(rateText()); });
    engine_->halt();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this) w->close();
    deps_.endProgram();
}

void MainWindow::showNotice(const QString& text, const QString& details) {
    auto* notice = new QLabel(text);
    notice->setObjectName("Notice");
    notice->setToolTip(details);
    notice->setWordWrap(true);
    const QSize inner = centralWidget()->size();
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(notice, 1);
    layout()->activate();
    resize(size() + inner - centralWidget()->size());
}

std::string MainWindow::rateText() const {
    return rateBox_->text().toStdString();
}

void MainWindow::minimize() {
    showMinimized();
}

void MainWindow::setRateLocked(bool locked) {
    rateBox_->setReadOnly(locked);
}

void MainWindow::setButtonVisible(Button button, bool visible) {
    switch (button) {
    case Button::Delete: deleteButton_->setVisible(visible); break;
    case Button::AddMsg: addButton_->setVisible(visible); break;
    case Button::About: aboutButton_->setVisible(visible); break;
    case Button::Edit: editButton_->setVisible(visible); break;
    }
}

void MainWindow::setStartCaption(const std::string& caption) {
    startButton_->setText(QString::fromStdString(caption));
}

void MainWindow::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

bool MainWindow::programHasFocus() const {
    // Any window of this program: the main window, a dialog, a box, the splash.
    return QGuiApplication::focusWindow() != nullptr;
}

bool MainWindow::ownsWindow(std::uint64_t window) const {
    // Only windows that exist already: winId() would make one.
    for (const QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && static_cast<std::uint64_t>(w->winId()) == window) return true;
    return false;
}

}  // namespace murmex
