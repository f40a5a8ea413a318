#include "ui/product.h"

#include <QtGlobal>

#ifndef MURMEX_VERSION_MAJOR
#error "MURMEX_VERSION_MAJOR and MURMEX_VERSION_MINOR come from the project version in CMake"
#endif

// Outside any namespace, as the resource initialiser is. The pictures are
// compiled into a static library, so nothing would pull them into the program
// without this reference.
static void initPictures() {
    static const bool done = [] {
        Q_INIT_RESOURCE(murmex);
        return true;
    }();
    Q_UNUSED(done);
}

namespace murmex {

QString webAddress() {
    return QStringLiteral(MURMEX_WEB_ADDRESS);
}

QString versionText(int major, int minor) {
    return QString::number(major) + QLatin1Char('.') + QString::number(minor);
}

QString programVersionText() {
    return versionText(MURMEX_VERSION_MAJOR, MURMEX_VERSION_MINOR);
}

std::vector<IconImage> murmexIconImages() {
    initPictures();
    std::vector<IconImage> images;
    // The 16-colour images first: of two images of one size, QIcon draws the
    // one added last.
    for (int colours : {16, 256}) {
        for (int size : {16, 32, 48}) {
            images.push_back(
                {size, colours, QStringLiteral(":/murmex/icon-%1-%2colours.png").arg(size).arg(colours)});
        }
    }
    return images;
}

QIcon murmexIcon() {
    QIcon icon;
    for (const IconImage& image : murmexIconImages()) icon.addFile(image.path, QSize(image.size, image.size));
    return icon;
}

QPixmap aboutPicture() {
    initPictures();
    return QPixmap(QStringLiteral(":/murmex/about.jpg"));
}

}  // namespace murmex
