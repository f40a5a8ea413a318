#include "ui/about_window.h"
#include "ui/design.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMargins>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QScreen>

#include "ui/product.h"

namespace murmex {
namespace {

constexpr int kInnerWidthTwips = 5475;
constexpr int kInnerHeightTwips = 4470;

// A label that lets the picture show through, in the labels' own font. A
// press over it stays with it instead of reaching the window beneath.
QLabel* makePictureLabel(const char* name, const QString& caption, const QRect& geometry, QWidget* parent) {
    QLabel* label = makeLabel(name, caption, parent, geometry);
    label->setFont(mainFont(8.25));
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_NoMousePropagation);
    return label;
}

}  // namespace

AboutWindow::AboutWindow(const QIcon& icon, QWidget* parent) : QWidget(parent), picture_(aboutPicture()) {
    build(icon);
    load();
}

void AboutWindow::build(const QIcon& icon) {
    setObjectName("FrmAbout");
    setWindowTitle(QStringLiteral("About..."));
    makeFixedDialog(*this, kInnerWidthTwips, kInnerHeightTwips);
    setFont(mainFont(9));
    setWindowIcon(icon);

    versionLabel_ =
        makePictureLabel("Label1", QStringLiteral("Murmex Pro"), twipsRect(240, 660, 1530, 195), this);
    QPalette palette = versionLabel_->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255));
    versionLabel_->setPalette(palette);

    firstNoteLabel_ = makePictureLabel("Label2", QString(), twipsRect(240, 3480, 4875, 435), this);
    firstNoteLabel_->setWordWrap(true);
    secondNoteLabel_ = makePictureLabel("Label3", QString(), twipsRect(240, 3900, 4875, 435), this);
    secondNoteLabel_->setWordWrap(true);
}

void AboutWindow::load() {
    // The label's first text is replaced, not extended; the label then fits the text.
    versionLabel_->setText(QStringLiteral("v") + programVersionText());
    versionLabel_->adjustSize();
    centreOnScreenWhenShown(*this);
}

void AboutWindow::paintEvent(QPaintEvent*) {
    // At its natural size from the top-left corner; the window cuts off the rest.
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    close();
}

void showAbout(const QIcon& icon, QWidget* parent) {
    showFresh<AboutWindow>(icon, parent);
}

}  // namespace murmex
