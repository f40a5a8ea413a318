// The references for the footprint benchmark: a minimal Qt Widgets program
// with one window, built in the same tree with the same flags. With --text the
// window shows one line of text, so that the toolkit's font machinery is
// loaded too: the least that any window with words in it pays.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QWidget window;
    window.setWindowTitle(text ? "Minimal Qt window with text" : "Minimal Qt window");
    window.resize(525, 383);
    if (text) {
        auto* label = new QLabel("Messages will be sent from top to bottom", &window);
        label->move(16, 16);
    }
    window.show();
    return QApplication::exec();
}
