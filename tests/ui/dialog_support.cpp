#include "dialog_support.h"

#include <QPixmap>
#include <QRadioButton>
#include <QTest>

namespace murmex::test {

QIcon testIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkGreen);
    return QIcon(pixmap);
}

void clickButton(QAbstractButton* button) {
    QPoint at =
        qobject_cast<QRadioButton*>(button) ? QPoint(6, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace murmex::test
