#include "ui/design.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace murmex {
namespace {

// Runs its function at the window's first show that the program asks for
// (not one the window system sends, as on restoring), then goes.
class FirstShow final : public QObject {
public:
    FirstShow(QWidget& window, std::function<void()> run) : QObject(&window), run_(std::move(run)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            watched->removeEventFilter(this);
            run_();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> run_;
};

}  // namespace

int px(double twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

QRect twipsRect(double left, double top, double width, double height) {
    return QRect(px(left), px(top), px(width), px(height));
}

QFont mainFont(double pointSize) {
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

QLabel* makeLabel(const char* name, const QString& caption, QWidget* parent, const QRect& geometry) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent, const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(geometry);
    return button;
}

QColor inputColour() {
    return QColor(77, 127, 230);
}

void makeFixedDialog(QWidget& window, double widthTwips, double heightTwips) {
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    window.setFixedSize(px(widthTwips), px(heightTwips));
}

void centreOnScreen(QWidget& window) {
    QWidget* parent = window.parentWidget();
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    QRect outer(QPoint(), window.size().grownBy(frame));
    outer.moveCenter(screen->availableGeometry().center());
    window.setGeometry(outer.marginsRemoved(frame));
}

void placeNowAndWhenShown(QWidget& window, std::function<void()> place) {
    place();
    new FirstShow(window, std::move(place));
}

void centreOnScreenWhenShown(QWidget& window) {
    placeNowAndWhenShown(window, [&window] { centreOnScreen(window); });
}

}  // namespace murmex
