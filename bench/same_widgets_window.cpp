// The fairest reference for the footprint benchmark: a Qt Widgets program that
// shows the same widgets as Murmex Pro's main window (the menus, the framed
// list, the panel with its button row, labels and rate box), in the same font
// and at the same size, with three messages in the list, and runs a precise
// 100 ms timer that does nothing, as the F12 poll ticks. None of the program's
// code is linked in and none of its logic runs: what Murmex Pro costs beyond
// this is what its own work costs.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace {

// The main window is designed in twips; 15 twips are one pixel at 96 dpi.
int px(double twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

QRect twips(double left, double top, double width, double height) {
    return QRect(px(left), px(top), px(width), px(height));
}

QFont verdana(double pointSize) {
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

const QColor kInputColour(77, 127, 230);

void addMenus(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    QMenu* file = bar->addMenu("File (&F)");
    file->addAction("Quick Save")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addAction("Load Quick Save")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QMenu* edit = bar->addMenu("Edit (&E)");
    edit->addAction("Add Message")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    edit->addAction("Edit Message")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    edit->addAction("Delete Message")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    edit->addSeparator();
    edit->addAction("Clear all messages")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QMenu* tools = bar->addMenu("Tools (&T)");
    tools->addAction("Settings")->setShortcut(QKeySequence(Qt::Key_F4));
    QMenu* help = bar->addMenu("Help (&H)");
    help->addAction("About")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    bar->addAction("https://www.murmexpro.com/");
}

// The controls where the program's layout rule puts them for its opening
// inner area of 7875 x 5745 twips.
void addControls(QMainWindow& window) {
    auto* inner = new QWidget(&window);
    window.setCentralWidget(inner);

    auto* frame = new QGroupBox(inner);
    frame->setFont(verdana(9));
    frame->setGeometry(twips(100, 10, 7675, 5645));

    auto* list = new QListWidget(frame);
    list->setFont(verdana(9));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    QPalette listColours = list->palette();
    listColours.setColor(QPalette::Base, kInputColour);
    listColours.setColor(QPalette::Text, Qt::white);
    list->setPalette(listColours);
    list->setGeometry(twips(120, 240, 7375, 3790));
    list->addItems({"glow1:wave:Hello there", "How is everyone?", "+(gg) wp"});

    auto* panel = new QGroupBox("Panel", frame);
    panel->setFont(verdana(8.25));
    panel->setGeometry(twips(100, 4130, 7475, 1455));
    auto* strip = new QWidget(panel);
    strip->setFont(verdana(9));
    strip->setGeometry(twips(190, 180, 7095, 1035));

    int left = 60;
    for (const char* caption : {"About...", "Delete", "Edit", "Add", "Start (F12)"}) {
        auto* button = new QPushButton(caption, strip);
        button->setFont(verdana(8.25));
        button->setAutoDefault(false);
        button->setGeometry(twips(left, 240, 1335, 315));
        left += 1380;
    }

    auto* rateLabel = new QLabel("Message Rate:", strip);
    rateLabel->setFont(verdana(8.25));
    rateLabel->move(px(60), px(720));
    rateLabel->adjustSize();
    auto* rate = new QLineEdit("5", strip);
    rate->setFont(verdana(8.25));
    rate->setMaxLength(4);
    QPalette rateColours = rate->palette();
    rateColours.setColor(QPalette::Base, kInputColour);
    rateColours.setColor(QPalette::Text, QApplication::palette().color(QPalette::Base));
    rate->setPalette(rateColours);
    rate->setGeometry(twips(1380, 720, 495, 255));
    auto* sec = new QLabel("sec", strip);
    sec->setFont(verdana(8.25));
    sec->setGeometry(twips(1920, 720, 375, 255));
    auto* way = new QLabel("Messages will be sent from top to bottom", strip);
    way->setFont(verdana(8.25));
    way->setAlignment(Qt::AlignCenter);
    way->setAttribute(Qt::WA_TranslucentBackground);
    way->setGeometry(twips(2340, 720, 4575, 255));
    list->setFocus();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Same widgets Qt window");
    window.setFont(verdana(8.25));
    addControls(window);
    addMenus(window);

    // The same opening size: the inner area below a menu bar of the style's height.
    const QSize inner(px(7875), px(5745));
    window.resize(inner.width(), inner.height() + window.menuBar()->sizeHint().height());
    window.layout()->activate();
    window.resize(window.size() + inner - window.centralWidget()->size());
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }

    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start();

    window.show();
    return QApplication::exec();
}
