// The main() of every Qt and window test program: the tests run on the
// offscreen platform (on Windows the windows platform), with one QApplication
// for all.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifndef _WIN32
    // No display needed. The Windows build runs them on the windows platform
    // plugin, under Wine on a virtual display, as the program itself runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    // Boxes and dialogs are often the only windows of a test; closing the
    // last one must not end the event loops.
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
