#include "qt_support.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace murmex::test {
namespace {

constexpr int kWatchdogMs = 30000;

}  // namespace

HangGuard::HangGuard() {
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [] {
        ADD_FAILURE() << "a modal wait never ended";
        for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
        QCoreApplication::exit(1);  // ends every event loop that is running
    });
    watchdog_.start(kWatchdogMs);
}

bool runUntil(const std::function<bool()>& done) {
    if (done()) return true;
    QEventLoop loop;
    bool reached = false;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) {
            reached = true;
            loop.quit();
        }
    });
    poll.start(1);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
    watchdog.start(kWatchdogMs);
    loop.exec();
    return reached;
}

void whenModal(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start(1);
}

}  // namespace murmex::test
