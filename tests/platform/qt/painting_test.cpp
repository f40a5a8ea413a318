// Antialiased painting through Qt's own raster engine, as the windows paint.
// Large shapes overflow the rasteriser's fixed cell pool, which then starts
// the shape again in narrower bands: the road on which Qt for Windows built
// by mingw GCC crashed (the program's Qt carries a fix; scripts/qt-windows/).
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace murmex {
namespace {

constexpr int kSize = 800;

QImage whiteImage() {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// How much of the image is painted black, in pixels: every grey counts by
// its darkness.
double darkness(const QImage& image, const QRect& area = QRect(0, 0, kSize, kSize)) {
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) sum += (255 - qGray(image.pixel(x, y))) / 255.0;
    return sum;
}

int greys(const QImage& image, const QRect& area = QRect(0, 0, kSize, kSize)) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int g = qGray(image.pixel(x, y));
            if (g > 10 && g < 245) ++n;
        }
    return n;
}

double shoelaceArea(const QPolygonF& polygon) {
    double twice = 0;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[(i + 1) % polygon.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

TEST(RasterPaintingTest, FillsLargeAntialiasedShapesWithTheirTrueArea) {
    // A wavy ring of 2,000 edges, and a plain circle: thousands of cells.
    QPolygonF wavy;
    for (int i = 0; i < 2000; ++i) {
        const double a = 2 * std::numbers::pi * i / 2000;
        const double r = 300 + 40 * std::sin(60 * a);
        wavy << QPointF(400 + r * std::cos(a), 400 + r * std::sin(a));
    }
    QPainterPath circle;
    circle.addEllipse(QPointF(400, 400), 333.3, 333.3);
    const struct {
        const char* name;
        QPainterPath path;
        double area;
    } shapes[] = {
        {"wavy ring",
         [&] {
             QPainterPath p;
             p.addPolygon(wavy);
             p.closeSubpath();
             return p;
         }(),
         shoelaceArea(wavy)},
        {"circle", circle, std::numbers::pi * 333.3 * 333.3},
    };
    for (const auto& shape : shapes) {
        QImage image = whiteImage();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape.path, Qt::black);
        painter.end();
        EXPECT_NEAR(darkness(image), shape.area, shape.area * 0.005) << shape.name;
        EXPECT_GT(greys(image), 1000) << shape.name << ": its edges are not antialiased";
    }
}

TEST(RasterPaintingTest, StrokesCurvesAndDrawsText) {
    QImage image = whiteImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath curve(QPointF(20, 700));
    for (int i = 0; i < 40; ++i) curve.cubicTo(20 + 19 * i, 100, 30 + 19 * i, 780, 38 + 19 * i, 700);
    painter.setPen(QPen(Qt::black, 9.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(curve);
    painter.drawRoundedRect(QRectF(40.5, 40.5, 300, 120), 30, 30);
    QFont font;
    font.setPixelSize(150);  // large glyphs are filled as outlines by the raster engine
    painter.setFont(font);
    const QRect textArea(380, 20, 400, 200);
    painter.drawText(textArea, Qt::AlignCenter, QStringLiteral("Mg"));
    painter.end();

    const QRect curveArea(0, 80, kSize, 720);
    EXPECT_GT(darkness(image, curveArea), 20000);
    EXPECT_GT(greys(image, curveArea), 2000);
    EXPECT_GT(darkness(image, QRect(30, 30, 320, 140)), 3000);
    EXPECT_GT(darkness(image, textArea), 3000) << "no text was drawn";
    EXPECT_GT(greys(image, textArea), 200) << "the text is not antialiased";
}

}  // namespace
}  // namespace murmex
