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
    static constexpr int kTimer1IntervalMs = 2000;

    // Builds the window and fills it in (load()). Timer1 runs
    // from here on: its first tick closes the window. The window stands over
    // `over` (which owns it) and is centred over it when shown.
    explicit Splash(QWidget* over = nullptr);

    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }
    QTimer* Timer1() const { return timer1_; }

protected:
private:
    void build();
    void load();
    void centreOverOwner();

    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QTimer* timer1_ = nullptr;
};

// Creates the splash window over `over`, shows it modally and returns once its
// timer has closed it; the window is then discarded. Other timers keep running.
void showSplash(QWidget* over);

}  // namespace murmex
