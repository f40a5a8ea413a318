// The reference for the footprint benchmark: a minimal Qt Widgets program with
// one window, built in the same tree with the same flags.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Minimal Qt window");
    window.resize(525, 383);
    window.show();
    return QApplication::exec();
}
