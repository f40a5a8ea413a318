// What the program shows of itself: its version and its pictures.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <vector>

namespace murmex {

// A version as the windows show it: the major number, a point and the minor
// number, both in decimal without leading zeros ("1.8"; minor 10 gives "1.10").
QString versionText(int major, int minor);

// The version text of this build, from the project version ("1.8").
QString programVersionText();

// The product's web address, set at build time.
QString webAddress();

// One image of the window icon, by its resource path.
struct IconImage {
    int size;     // pixels square
    int colours;  // 16 (the VGA palette) or 256
    QString path;
};

// The six images of the window icon: 16, 32 and 48 pixels square, each in 16
// and in 256 colours.
std::vector<IconImage> murmexIconImages();

// The window icon, made of those six images. Where both depths of a size are
// there, the 256-colour image is the one drawn.
QIcon murmexIcon();

// The About window's background, 400 x 300 pixels.
QPixmap aboutPicture();

}  // namespace murmex
