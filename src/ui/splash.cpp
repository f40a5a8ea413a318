#include "ui/splash.h"
#include "ui/design.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QRect>
#include <QScreen>
#include <QTimer>

#include "ui/product.h"

namespace murmex {
namespace {

constexpr int kInnerWidthTwips = 3525;
constexpr int kInnerHeightTwips = 765;

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

// An opaque white strip with red centred text. Each strip overlaps the one
// above it by 15 twips.
QLabel* makeStrip(const char* name, const QString& caption, int topTwips, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(twipsRect(10, topTwips, 3495, 255));
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kWhite);
    palette.setColor(QPalette::WindowText, kRed);
    label->setPalette(palette);
    return label;
}

}  // namespace

Splash::Splash(QWidget* over) : QWidget(over) {
    build();
    load();
}

void Splash::build() {
    setObjectName("Splash");
    // No border and no title bar. A splash window stays out of the taskbar,
    // and standing over its owner makes it a transient window besides.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(px(kInnerWidthTwips), px(kInnerHeightTwips));
    setFont(mainFont(8.25));

    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kRed);
    setPalette(palette);

    nameLabel_ = makeStrip("Label1", QStringLiteral("Murmex Pro v"), 10, this);
    creditLabel_ = makeStrip("Label2", QString::fromUtf8(kSplashCredit), 250, this);
    webAddressLabel_ = makeStrip("Label3", webAddress(), 490, this);

    closeTimer_ = new QTimer(this);
    closeTimer_->setObjectName("Timer1");
    closeTimer_->setTimerType(Qt::PreciseTimer);
    closeTimer_->setInterval(kCloseAfterMs);
    connect(closeTimer_, &QTimer::timeout, this, [this] { close(); });
    closeTimer_->start();
}

void Splash::load() {
    nameLabel_->setText(nameLabel_->text() + programVersionText());
    placeNowAndWhenShown(*this, [this] { centreOverOwner(); });
}

// Centred over the owner's whole window, frame included; on the screen when
// there is no owner.
void Splash::centreOverOwner() {
    QRect over;
    if (parentWidget()) {
        over = parentWidget()->window()->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        over = screen->availableGeometry();
    } else {
        return;
    }
    QRect mine(QPoint(), size());
    mine.moveCenter(over.center());
    move(mine.topLeft());
}

void showSplash(QWidget* over) {
    showFresh<Splash>(over);
}

}  // namespace murmex
