#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "qt_support.h"
#include "ui/about_window.h"
#include "ui/product.h"
#include "ui/splash.h"

namespace murmex {
namespace {

using test::PrintTo;
using test::whenModal;

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) colours.insert(argb.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

void expectMainFont(const QWidget* widget, double pointSize) {
    EXPECT_EQ(widget->font().family(), "Verdana") << widget->objectName().toStdString();
    EXPECT_EQ(widget->font().pointSizeF(), pointSize) << widget->objectName().toStdString();
}

// A press and its release, delivered to the window as the window system
// delivers them, so that they reach the child under the pointer and are held
// back from a window that a modal one blocks.
void click(QWidget* window, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
    QTest::mousePress(window->windowHandle(), button, modifiers, at);
    QTest::mouseRelease(window->windowHandle(), button, modifiers, at);
}

bool anyTopLevel(const char* className) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits(className)) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The version text

TEST(VersionText, IsMajorPointMinorWithoutLeadingZeros) {
    struct Case {
        int major, minor;
        const char* text;
    };
    const Case cases[] = {
        {1, 8, "1.8"}, {1, 5, "1.5"}, {1, 10, "1.10"}, {1, 0, "1.0"}, {2, 105, "2.105"}, {10, 1, "10.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(versionText(c.major, c.minor), c.text) << c.major << " " << c.minor;
    EXPECT_EQ(programVersionText(), "1.8") << "from the project version";
}

// ---------------------------------------------------------------------------
// The splash window

TEST(SplashDesign, ThreeWhiteStripsOnARedWindowWithoutAFrame) {
    Splash splash;
    EXPECT_EQ(splash.objectName(), "Splash");
    EXPECT_EQ(splash.size(), QSize(235, 51)) << "3525 x 765 twips";
    EXPECT_EQ(splash.minimumSize(), splash.maximumSize());
    EXPECT_EQ(splash.windowType(), Qt::SplashScreen) << "kept out of the taskbar";
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.autoFillBackground());
    EXPECT_EQ(splash.palette().color(QPalette::Window), kRed);

    struct Strip {
        QLabel* label;
        const char* name;
        QRect geometry;
        QString text;
    };
    const Strip strips[] = {
        {splash.nameLabel(), "Label1", QRect(1, 1, 233, 17), "Murmex Pro v1.8"},
        {splash.creditLabel(), "Label2", QRect(1, 17, 233, 17), kSplashCredit},
        {splash.webAddressLabel(), "Label3", QRect(1, 33, 233, 17), webAddress()},
    };
    for (const Strip& s : strips) {
        SCOPED_TRACE(s.name);
        ASSERT_NE(s.label, nullptr);
        EXPECT_EQ(s.label->objectName(), s.name);
        EXPECT_EQ(splash.findChild<QLabel*>(s.name), s.label);
        EXPECT_EQ(s.label->geometry(), s.geometry) << "each strip overlaps the one above by 15 twips";
        EXPECT_EQ(s.label->text(), s.text);
        EXPECT_TRUE(s.label->autoFillBackground()) << "opaque";
        EXPECT_EQ(s.label->palette().color(QPalette::Window), kWhite);
        EXPECT_EQ(s.label->palette().color(QPalette::WindowText), kRed);
        EXPECT_EQ(s.label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        expectMainFont(s.label, 8.25);
    }
    EXPECT_FALSE(webAddress().isEmpty());

    ASSERT_NE(splash.closeTimer(), nullptr);
    EXPECT_EQ(splash.closeTimer()->objectName(), "Timer1");
    EXPECT_TRUE(splash.closeTimer()->isActive()) << "from the moment the window is made";
    EXPECT_EQ(splash.closeTimer()->interval(), 2000);
}

TEST(SplashDesign, LooksRedAroundWhiteStripsWithRedText) {
    Splash splash;
    const QImage shot = splash.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(235, 51));
    EXPECT_EQ(shot.pixelColor(0, 0), kRed) << "the margin";
    EXPECT_EQ(shot.pixelColor(234, 25), kRed) << "the right margin";
    EXPECT_EQ(shot.pixelColor(117, 50), kRed) << "below the last strip";
    for (QLabel* label : {splash.nameLabel(), splash.creditLabel(), splash.webAddressLabel()}) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QRect strip = label->geometry();
        EXPECT_EQ(shot.pixelColor(strip.left() + 1, strip.top() + 1), kWhite) << "opaque white";
        int redText = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            for (int x = strip.left(); x <= strip.right(); ++x) {
                if (shot.pixelColor(x, y) == kRed) ++redText;
            }
        }
        EXPECT_GT(redText, 0) << "the text is drawn in red";
    }
    // Red, white and the pinks of red text smoothed on white: never less red.
    int notFullRed = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) notFullRed += shot.pixelColor(x, y).red() != 255;
    }
    EXPECT_EQ(notFullRed, 0);
}

TEST(SplashDesign, APressDoesNothing) {
    Splash splash;
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    const std::pair<Qt::MouseButton, QPoint> presses[] = {
        {Qt::LeftButton, QPoint(0, 0)},       // the red margin
        {Qt::LeftButton, QPoint(117, 9)},     // the name
        {Qt::RightButton, QPoint(117, 25)},   // the credit
        {Qt::MiddleButton, QPoint(117, 41)},  // the web address
    };
    for (const auto& [button, at] : presses) click(&splash, button, Qt::ShiftModifier, at);
    QCoreApplication::processEvents();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.closeTimer()->isActive());
    EXPECT_EQ(splash.nameLabel()->text(), "Murmex Pro v1.8");
}

// The owner of a splash window: a window with a button that counts its clicks.
struct Owner {
    Owner() {
        window.setGeometry(300, 200, 525, 383);
        button.setGeometry(10, 10, 100, 30);
        QObject::connect(&button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
    }
    QWidget window;
    QPushButton button{&window};
    int clicks = 0;
};

TEST(SplashShowing, StandsModallyOverItsOwnerUntilItClosesItself) {
    test::HangGuard guard;
    Owner owner;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
    bool shown = false;
    whenModal([&](QWidget* modal) {
        shown = true;
        ASSERT_TRUE(modal->inherits("murmex::Splash"));
        EXPECT_TRUE(modal->isVisible());
        EXPECT_EQ(modal->parentWidget(), &owner.window) << "a transient window of its owner";
        const QPoint offset = modal->frameGeometry().center() - owner.window.frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 1) << "centred over the owner";
        click(&owner.window, Qt::LeftButton, Qt::NoModifier, owner.button.geometry().center());
        EXPECT_EQ(owner.clicks, 0) << "the owner takes no input meanwhile";
        click(modal, Qt::LeftButton, Qt::NoModifier, QPoint(117, 25));
        EXPECT_TRUE(modal->isVisible()) << "a press leaves it open";
    });
    showSplash(&owner.window);  // returns only when its timer has closed the window
    EXPECT_TRUE(shown);
    EXPECT_FALSE(anyTopLevel("murmex::Splash")) << "discarded once closed";
    click(&owner.window, Qt::LeftButton, Qt::NoModifier, owner.button.geometry().center());
    EXPECT_EQ(owner.clicks, 1) << "the owner takes input again";
}

// ---------------------------------------------------------------------------
// The About window

TEST(SplashShowing, FollowsAnOwnerThatMovedBeforeTheFirstShowOnly) {
    Owner owner;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
    Splash splash(&owner.window);
    auto offset = [&] {
        return (splash.frameGeometry().center() - owner.window.frameGeometry().center()).manhattanLength();
    };
    EXPECT_LE(offset(), 1) << "centred over the owner when made";

    owner.window.move(owner.window.pos() + QPoint(120, 80));
    splash.show();
    EXPECT_LE(offset(), 1) << "centred over where the owner is when first shown";

    // Later shows keep the place the window has.
    const QPoint placed = splash.pos();
    splash.hide();
    owner.window.move(owner.window.pos() - QPoint(60, 40));
    splash.show();
    EXPECT_EQ(splash.pos(), placed);
}

TEST(AboutWindowDesign, IsAFixedDialogWithTheVersionOverItsPicture) {
    const QIcon icon = murmexIcon();
    AboutWindow about(icon);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.objectName(), "FrmAbout");
    EXPECT_EQ(about.windowTitle(), "About...");
    EXPECT_EQ(about.size(), QSize(365, 298)) << "5475 x 4470 twips";
    EXPECT_EQ(about.minimumSize(), about.maximumSize()) << "not resizable";
    EXPECT_EQ(about.windowType(), Qt::Dialog);
    const Qt::WindowFlags flags = about.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    expectMainFont(&about, 9);
    EXPECT_EQ(about.windowIcon().cacheKey(), icon.cacheKey()) << "the main window's icon";

    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QPoint offset = about.frameGeometry().center() - screen->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << "centred on the screen";

    QLabel* label1 = about.versionLabel();
    ASSERT_NE(label1, nullptr);
    EXPECT_EQ(label1->text(), "v1.8") << "the design text is replaced, not extended";
    EXPECT_EQ(label1->pos(), QPoint(16, 44));
    EXPECT_EQ(label1->size(), label1->sizeHint()) << "sized to its text";
    EXPECT_LT(label1->width(), 102) << "narrower than at design";
    EXPECT_EQ(label1->palette().color(QPalette::WindowText), kWhite);

    for (auto [label, name, geometry] :
         {std::tuple(about.firstNoteLabel(), "Label2", QRect(16, 232, 325, 29)),
          std::tuple(about.secondNoteLabel(), "Label3", QRect(16, 260, 325, 29))}) {
        SCOPED_TRACE(name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->objectName(), name);
        EXPECT_EQ(label->geometry(), geometry);
        EXPECT_EQ(label->text(), "");
        EXPECT_TRUE(label->wordWrap());
    }
    for (QLabel* label : {label1, about.firstNoteLabel(), about.secondNoteLabel()}) {
        EXPECT_EQ(about.findChild<QLabel*>(label->objectName()), label);
        EXPECT_FALSE(label->autoFillBackground()) << "transparent";
        expectMainFont(label, 8.25);
    }
}

TEST(AboutWindowDesign, DrawsThePictureAtItsNaturalSizeFromTheTopLeft) {
    const QImage picture = aboutPicture().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(400, 300));
    AboutWindow about{QIcon()};
    const QImage shot = about.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(365, 298));
    const QRect label1 = about.versionLabel()->geometry();
    auto whitish = [](QColor c) { return std::min({c.red(), c.green(), c.blue()}) >= 200; };
    int differing = 0;
    int whiteOnLabel1 = 0;
    int whiteInPictureThere = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (label1.contains(x, y)) {
                whiteOnLabel1 += whitish(shot.pixelColor(x, y));
                whiteInPictureThere += whitish(picture.pixelColor(x, y));
            } else {
                differing += shot.pixel(x, y) != picture.pixel(x, y);
            }
        }
    }
    EXPECT_EQ(differing, 0) << "neither scaled nor moved; the rest is cut off";
    EXPECT_EQ(whiteInPictureThere, 0);
    EXPECT_GT(whiteOnLabel1, 0) << "the version in white over the picture";
}

struct PressCase {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    const char* label;  // the label pressed at its middle; nullptr for the point below
    QPoint at;
    bool closes;
};

class AboutWindowPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(AboutWindowPress, ClosesOnItsOwnSurfaceOnly) {
    const PressCase& c = GetParam();
    AboutWindow about{QIcon()};
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QPoint at = c.at;
    if (c.label) {
        auto* label = about.findChild<QLabel*>(c.label);
        ASSERT_NE(label, nullptr);
        at = label->geometry().center();
    }
    click(&about, c.button, c.modifiers, at);
    EXPECT_EQ(about.isVisible(), !c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, AboutWindowPress,
    ::testing::Values(
        PressCase{"LeftOnTheSurface", Qt::LeftButton, Qt::NoModifier, nullptr, QPoint(300, 200), true},
        PressCase{"RightWithControl", Qt::RightButton, Qt::ControlModifier, nullptr, QPoint(5, 5), true},
        PressCase{"MiddleWithShiftAlt", Qt::MiddleButton, Qt::ShiftModifier | Qt::AltModifier, nullptr,
                  QPoint(364, 297), true},
        PressCase{"WhereLabel1StoodAtDesign", Qt::LeftButton, Qt::NoModifier, nullptr, QPoint(100, 50), true},
        PressCase{"LeftOnLabel1", Qt::LeftButton, Qt::NoModifier, "Label1", {}, false},
        PressCase{"RightOnEmptyLabel2", Qt::RightButton, Qt::NoModifier, "Label2", {}, false},
        PressCase{"MiddleOnEmptyLabel3", Qt::MiddleButton, Qt::ShiftModifier, "Label3", {}, false}),
    test::ByName());

TEST(AboutWindowShowing, EachShowingIsAFreshWindowEndedByAPressOrTheCloseBox) {
    test::HangGuard guard;
    Owner owner;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
    const QIcon icon = murmexIcon();
    std::vector<QString> versions;
    auto look = [&](QWidget* modal) -> AboutWindow* {
        auto* about = qobject_cast<AboutWindow*>(modal);
        if (!about) {
            ADD_FAILURE() << "another window is modal";
            modal->close();
            return nullptr;
        }
        versions.push_back(about->versionLabel()->text());
        EXPECT_EQ(about->parentWidget(), &owner.window) << "a transient window of the main window";
        EXPECT_EQ(about->windowIcon().cacheKey(), icon.cacheKey());
        click(&owner.window, Qt::LeftButton, Qt::NoModifier, owner.button.geometry().center());
        EXPECT_EQ(owner.clicks, 0) << "the main window takes no input meanwhile";
        return about;
    };

    whenModal([&](QWidget* modal) {
        if (AboutWindow* about = look(modal)) click(about, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    });
    showAbout(icon, &owner.window);
    EXPECT_FALSE(anyTopLevel("murmex::AboutWindow")) << "discarded once closed";

    whenModal([&](QWidget* modal) {
        if (AboutWindow* about = look(modal)) about->close();  // as its close box does
    });
    showAbout(icon, &owner.window);
    EXPECT_FALSE(anyTopLevel("murmex::AboutWindow"));

    EXPECT_EQ(versions, (std::vector<QString>{"v1.8", "v1.8"}));
}

// ---------------------------------------------------------------------------
// The window icon

TEST(MurmexIcon, HoldsEachSizeInSixteenAndIn256Colours) {
    const std::vector<IconImage> images = murmexIconImages();
    std::set<std::pair<int, int>> kinds;
    for (const IconImage& image : images) {
        SCOPED_TRACE(image.path.toStdString());
        kinds.insert({image.size, image.colours});
        const QImage picture(image.path);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(image.size, image.size));
        const int colours = colourCount(picture);
        EXPECT_LE(colours, image.colours);
        if (image.colours == 256) {
            EXPECT_GT(colours, 16) << "more than its 16-colour twin";
        }
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "the corners are transparent";
        EXPECT_EQ(qAlpha(picture.pixel(image.size / 2, image.size / 2)), 255);
    }
    EXPECT_EQ(images.size(), 6u);
    EXPECT_EQ(kinds,
              (std::set<std::pair<int, int>>{{16, 16}, {32, 16}, {48, 16}, {16, 256}, {32, 256}, {48, 256}}));

    const QIcon icon = murmexIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(sizes.contains(QSize(size, size)));
        const QPixmap drawn = icon.pixmap(QSize(size, size));
        EXPECT_EQ(drawn.size(), QSize(size, size));
        EXPECT_GT(colourCount(drawn.toImage()), 16) << "the 256-colour image is the one drawn";
    }
}

}  // namespace
}  // namespace murmex
