#include "ui/main_window.h"
#include "ui/design.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <cmath>
#include <exception>

#include "core/list_commands.h"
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
        qWarning("Murmex Pro: %s failed: %s", what, e.what());
    }
}

}  // namespace

Main::Main(MainDeps deps)
    : deps_(std::move(deps)), messageBox_(this), inputBox_(this), player_(deps_.keyOutput, pace_, clock_) {
    setObjectName("Main");
    setWindowTitle(kMainWindowTitle);
    setFont(mainFont(8.25));
    buildControls();
    buildMenus();
    list_ = std::make_unique<ListMessages>(*MsgList);
    wireCommands();
    for (int i = 0; i < 4; ++i) Timer[i].setObjectName(QString("Timer(%1)").arg(i));
    KeyCatch.setObjectName("KeyCatch");
    // F12 is polled from the moment the window exists.
    talk_ = std::make_unique<Talk>(TalkPorts{.window = *this,
                                             .list = *list_,
                                             .timers = {&Timer[0], &Timer[1], &Timer[2], &Timer[3]},
                                             .keyCatch = KeyCatch,
                                             .messageBox = messageBox_,
                                             .keyState = deps_.keyState,
                                             .random = random_,
                                             .typist = player_,
                                             .values = deps_.values,
                                             .numberFormat = deps_.numberFormat});
    // The inner area opens at 7875 x 5745 twips, below a menu bar of whatever
    // height the style and the layout give it (the Windows style's is not its
    // size hint).
    const QSize inner(px(kMainInnerWidth), px(kMainInnerHeight));
    resize(inner.width(), inner.height() + menuBar()->sizeHint().height());
    layout()->activate();
    resize(size() + inner - centralWidget()->size());
}

Main::~Main() {
    talk_.reset();
    player_.abort();
}

void Main::buildControls() {
    auto* inner = new QWidget(this);
    inner->setObjectName("MainInner");
    setCentralWidget(inner);
    inner->installEventFilter(this);

    MFr = new QGroupBox(inner);
    MFr->setObjectName("MFr");
    MFr->setFont(mainFont(9));
    MsgList = new QListWidget(MFr);
    MsgList->setObjectName("MsgList");
    MsgList->setFont(mainFont(9));
    MsgList->setSelectionMode(QAbstractItemView::SingleSelection);
    MsgList->setSortingEnabled(false);
    // One line per item: laying out 100,000 loaded items then takes no time.
    MsgList->setUniformItemSizes(true);
    {
        QPalette p = MsgList->palette();
        p.setColor(QPalette::Base, Qt::black);
        p.setColor(QPalette::Text, Qt::white);
        MsgList->setPalette(p);
    }
    Frame1 = new QGroupBox("Panel", MFr);
    Frame1->setObjectName("Frame1");
    Frame1->setFont(mainFont(8.25));
    Pic1 = new QWidget(Frame1);
    Pic1->setObjectName("Pic1");
    Pic1->setFont(mainFont(9));

    auto button = [&](const char* name, const char* caption, int left) {
        QPushButton* b = makeButton(name, caption, Pic1, pxRect(left, 240, 1335, 315));
        b->setFont(mainFont(8.25));
        return b;
    };
    CmdAbout = button("CmdAbout", "About...", 60);
    CmdDelete = button("CmdDelete", "Delete", 1440);
    CmdEdit = button("CmdEdit", "Edit", 2820);
    CmdAddMsg = button("CmdAddMsg", "Add", 4200);
    CmdStart = button("CmdStart", "Start (F12)", 5580);

    Label1 = new QLabel("Message Rate:", Pic1);
    Label1->setObjectName("Label1");
    Label1->setFont(mainFont(8.25));
    Label1->move(px(60), px(720));
    Label1->adjustSize();  // sizes itself to its text
    TxtTime = new QLineEdit("5", Pic1);
    TxtTime->setObjectName("TxtTime");
    TxtTime->setFont(mainFont(8.25));
    TxtTime->setMaxLength(4);
    TxtTime->setGeometry(pxRect(1380, 720, 495, 255));
    Label2 = new QLabel("sec", Pic1);
    Label2->setObjectName("Label2");
    Label2->setFont(mainFont(8.25));
    Label2->setGeometry(pxRect(1920, 720, 375, 255));
    Label3 = new QLabel(Pic1);
    Label3->setObjectName("Label3");
    Label3->setFont(mainFont(8.25));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setAttribute(Qt::WA_TranslucentBackground);
    Label3->setGeometry(pxRect(2340, 720, 4575, 255));
    Label3->setFrameStyle(QFrame::NoFrame);

    // The hover frame follows the pointer over these surfaces.
    for (QWidget* w :
         {static_cast<QWidget*>(MFr), static_cast<QWidget*>(Frame1), Pic1, static_cast<QWidget*>(Label3)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    placeLayout();

    QWidget::setTabOrder(MsgList, CmdStart);
    QWidget::setTabOrder(CmdStart, CmdAddMsg);
    QWidget::setTabOrder(CmdAddMsg, CmdEdit);
    QWidget::setTabOrder(CmdEdit, CmdDelete);
    QWidget::setTabOrder(CmdDelete, CmdAbout);
    QWidget::setTabOrder(CmdAbout, TxtTime);
    MsgList->setFocus();

    connect(CmdStart, &QPushButton::clicked, this, [this] { talk_->toggleTalking(); });
}

void Main::buildMenus() {
    auto action = [this](QMenu* menu, const char* name, const char* caption, QKeySequence keys) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(keys);
        return a;
    };
    QMenu* file = menuBar()->addMenu("File (&F)");
    file->setObjectName("MFile");
    MSave = action(file, "MSave", "Quick Save", QKeySequence(Qt::CTRL | Qt::Key_S));
    MLoad = action(file, "MLoad", "Load Quick Save", QKeySequence(Qt::CTRL | Qt::Key_O));
    QMenu* edit = menuBar()->addMenu("Edit (&E)");
    edit->setObjectName("MEdit");
    MAddMsg = action(edit, "MAddMsg", "Add Message", QKeySequence(Qt::CTRL | Qt::Key_A));
    MEditMsg = action(edit, "MEditMsg", "Edit Message", QKeySequence(Qt::CTRL | Qt::Key_E));
    MDelete = action(edit, "MDelete", "Delete Message", QKeySequence(Qt::CTRL | Qt::Key_D));
    edit->addSeparator()->setObjectName("Mline");
    MClear = action(edit, "MClear", "Clear all messages", QKeySequence(Qt::CTRL | Qt::Key_C));
    QMenu* tools = menuBar()->addMenu("Tools (&T)");
    tools->setObjectName("MTools");
    MSettings = action(tools, "MSettings", "Settings", QKeySequence(Qt::Key_F4));
    QMenu* help = menuBar()->addMenu("Help (&H)");
    help->setObjectName("MHelp");
    MAbout = action(help, "MAbout", "About", QKeySequence(Qt::CTRL | Qt::Key_H));
    autoweb = menuBar()->addAction(webAddress());
    autoweb->setObjectName("autoweb");
}

void Main::wireCommands() {
    // A button and a menu item that carry the same command run the same handler.
    auto both = [this](QPushButton* button, QAction* item, auto handler) {
        if (button) connect(button, &QPushButton::clicked, this, handler);
        if (item) connect(item, &QAction::triggered, this, handler);
    };
    auto add = [this] {
        if (deps_.showAddMessage) deps_.showAddMessage(this);
    };
    auto edit = [this] { editMessage(*list_, inputBox_, messageBox_); };
    auto remove = [this] { deleteMessage(*list_, messageBox_); };
    auto about = [this] {
        if (deps_.showAbout) deps_.showAbout(this);
    };
    both(CmdAddMsg, MAddMsg, add);
    both(CmdEdit, MEditMsg, edit);
    both(CmdDelete, MDelete, remove);
    both(CmdAbout, MAbout, about);
    both(nullptr, MClear, [this] { clearMessages(*list_); });
    both(nullptr, MSave, [this] { call(deps_.quickSave); });
    both(nullptr, MLoad, [this] { call(deps_.loadQuickSave); });
    both(nullptr, MSettings, [this] { openSettings(); });
    both(nullptr, autoweb, [this] {
        if (deps_.openUrl) deps_.openUrl(QUrl(webAddress()));
    });
}

void Main::load() {
    // Talking is stopped and at the first message from the start: the talk
    // engine begins that way.
    guarded("reading the delay", [&] { deps_.readDelay(); });
    guarded("reading the send way", [&] { deps_.readWay(); });
    guarded("colouring the list", [&] {
        QPalette p = MsgList->palette();
        p.setColor(QPalette::Base, inputColour());
        MsgList->setPalette(p);
    });
    guarded("colouring the rate box", [&] {
        QPalette p = TxtTime->palette();
        p.setColor(QPalette::Base, inputColour());
        p.setColor(QPalette::Text, QApplication::palette().color(QPalette::Base));
        TxtTime->setPalette(p);
    });
    guarded("reading the rate",
            [&] { TxtTime->setText(QString::fromStdString(deps_.readRate(rateText()))); });
    guarded("describing the send way", [&] { ShowWay(); });
    guarded("showing the main window", [&] {
        if (QScreen* screen = QApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        show();
    });
    // The splash closes itself; the main window takes input after that.
    guarded("showing the splash", [&] {
        if (deps_.showSplash) deps_.showSplash(this);
    });
}

void Main::ShowWay() {
    const char* text = nullptr;
    switch (deps_.values.Way) {
    case 0: text = "Messages will be sent from top to bottom"; break;
    case 1: text = "Messages will be sent from bottom to top"; break;
    case 2: text = "Messages will be sent in random"; break;
    case 3: text = "Send only seleted message"; break;
    default: return;  // any other value leaves the caption as it is
    }
    Label3->setText(text);
}

void Main::openSettings() {
    if (deps_.showSettings) deps_.showSettings(this);
}

void Main::placeLayout() {
    MFr->setGeometry(pxRect(layout_.MFr));
    MsgList->setGeometry(pxRect(layout_.MsgList));
    Frame1->setGeometry(pxRect(layout_.Frame1));
    Pic1->setGeometry(pxRect(layout_.Pic1));
}

void Main::applyLayout() {
    const bool minimised = isMinimized();
    const float width = minimised ? 0.0f : static_cast<float>(centralWidget()->width()) * 15.0f;
    const float height = minimised ? 0.0f : static_cast<float>(centralWidget()->height()) * 15.0f;
    applyLayoutRule(layout_, width, height);
    placeLayout();
}

void Main::setHoverFrame(bool on) {
    Label3->setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    Label3->setLineWidth(1);
}

bool Main::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        applyLayout();
    } else if (event->type() == QEvent::MouseMove) {
        // A move that a child did not take comes on to its container; only a
        // move over the container's own surface counts for it.
        auto* widget = static_cast<QWidget*>(watched);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (watched == Label3) {
            setHoverFrame(true);
            return true;
        }
        if ((watched == MFr || watched == Frame1 || watched == Pic1) && !widget->childAt(at))
            setHoverFrame(false);
    } else if (watched == Label3 && event->type() == QEvent::MouseButtonPress) {
        openSettings();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Main::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // No resize comes on minimising, and restoring may bring none either.
    if (event->type() == QEvent::WindowStateChange) applyLayout();
}

void Main::closeEvent(QCloseEvent* event) {
    event->accept();
    exitNow();
}

void Main::exitNow() {
    if (exiting_) return;
    exiting_ = true;
    // A failed write must not keep the program from ending.
    guarded("saving the rate", [&] { deps_.saveRate(rateText()); });
    for (QtRepeatingTimer& t : Timer) t.disable();
    KeyCatch.disable();
    player_.abort();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this) w->close();
    if (deps_.endProgram) deps_.endProgram();
}

std::string Main::rateText() const {
    return TxtTime->text().toStdString();
}

void Main::minimize() {
    showMinimized();
}

void Main::setRateLocked(bool locked) {
    TxtTime->setReadOnly(locked);
}

void Main::setButtonVisible(Button button, bool visible) {
    switch (button) {
    case Button::Delete: CmdDelete->setVisible(visible); break;
    case Button::AddMsg: CmdAddMsg->setVisible(visible); break;
    case Button::About: CmdAbout->setVisible(visible); break;
    case Button::Edit: CmdEdit->setVisible(visible); break;
    }
}

void Main::setStartCaption(const std::string& caption) {
    CmdStart->setText(QString::fromStdString(caption));
}

void Main::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

}  // namespace murmex
