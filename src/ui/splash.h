// The splash window: the name and version, a credit line and the web address,
// shown once at start-up until its timer closes it.
#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace murmex {

// The credit line in the middle strip.
inline constexpr char kSplashCredit[] = "Made by the Murmex Pro team";

class Splash final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCloseAfterMs = 2000;

    // Builds the window and fills it in (load()). The close timer runs
    // from here on: its first tick closes the window. The window stands over
    // `over` (which owns it) and is centred over it when shown.
    explicit Splash(QWidget* over = nullptr);

    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* creditLabel() const { return creditLabel_; }
    QLabel* webAddressLabel() const { return webAddressLabel_; }
    QTimer* closeTimer() const { return closeTimer_; }

private:
    void build();
    void load();
    void centreOverOwner();

    QLabel* nameLabel_ = nullptr;
    QLabel* creditLabel_ = nullptr;
    QLabel* webAddressLabel_ = nullptr;
    QTimer* closeTimer_ = nullptr;
};

// Creates the splash window over `over`, shows it modally and returns once its
// timer has closed it; the window is then discarded. Other timers keep running.
void showSplash(QWidget* over);

}  // namespace murmex
