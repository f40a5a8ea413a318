#include "platform/qt/modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <string>

#include "qt_support.h"

namespace murmex {
namespace {

using test::PrintTo;
using test::whenModal;

// How the window goes away while it is shown.
struct Ending {
    const char* name;
    void (*end)(QWidget*);
    bool deleteOnClose;
};

class ShowModal : public ::testing::TestWithParam<Ending> {};

TEST_P(ShowModal, WaitsAsTheModalWindowUntilTheWindowGoes) {
    const Ending& ending = GetParam();
    QPointer<QWidget> window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose, ending.deleteOnClose);
    test::HangGuard guard;
    bool seen = false;
    bool returned = false;
    whenModal([&](QWidget* modal) {
        seen = true;
        EXPECT_EQ(modal, window.data());
        EXPECT_EQ(modal->windowModality(), Qt::ApplicationModal);
        EXPECT_FALSE(returned);
        ending.end(modal);
    });
    showModal(window);
    returned = true;
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    delete window.data();
}

INSTANTIATE_TEST_SUITE_P(
    Modal, ShowModal,
    ::testing::Values(Ending{"Closed", [](QWidget* w) { w->close(); }, false},
                      Ending{"Hidden", [](QWidget* w) { w->hide(); }, false},
                      Ending{"ClosedAndDeletedOnClose", [](QWidget* w) { w->close(); }, true},
                      Ending{"Deleted", [](QWidget* w) { delete w; }, false},
                      Ending{"DeletedLater", [](QWidget* w) { w->deleteLater(); }, false}),
    test::ByName());

// A window that unloads itself as soon as it appears never gets to wait.
class GoneOnShow : public QWidget {
protected:
    void showEvent(QShowEvent*) override { hide(); }
};

TEST(ShowModalTest, ReturnsAtOnceForAWindowThatHidesWhileShown) {
    test::HangGuard guard;
    GoneOnShow window;
    showModal(&window);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace murmex
