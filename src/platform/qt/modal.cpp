#include "platform/qt/modal.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace murmex {
namespace {

// Ends the loop when the window is hidden by the program (close() included).
// A minimised window also gets a hide event, but a spontaneous one.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous()) loop_.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
};

}  // namespace

void showModal(QWidget* window) {
    if (!window) return;
    QPointer<QWidget> guard(window);
    // Modality takes effect only when a window is shown.
    if (window->isVisible()) window->hide();
    window->setWindowModality(Qt::ApplicationModal);

    QEventLoop loop;
    HideWatcher watcher(loop);
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);

    window->show();
    // The window may have closed itself while being shown.
    if (guard && guard->isVisible()) loop.exec(QEventLoop::DialogExec);

    if (guard) guard->removeEventFilter(&watcher);
}

}  // namespace murmex
