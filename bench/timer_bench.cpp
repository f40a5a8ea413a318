// Timer accuracy of talking: 20 ticks at a rate of 1 s with no random delay,
// through the real talk control and Qt timers. Prints the median and largest
// |interval - 1000 ms|, beside a plain QTimer of the default (coarse) type
// measured in the same run as the reference.
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/talk.h"
#include "platform/qt/random_source.h"
#include "platform/qt/timer.h"

using namespace murmex;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kTicks = 20;

struct Stats {
    double median;
    double worst;
};

Stats deviations(const std::vector<SteadyClock::time_point>& at, SteadyClock::time_point start) {
    std::vector<double> dev;
    SteadyClock::time_point previous = start;
    for (SteadyClock::time_point t : at) {
        double ms = std::chrono::duration<double, std::milli>(t - previous).count();
        dev.push_back(std::abs(ms - 1000.0));
        previous = t;
    }
    std::sort(dev.begin(), dev.end());
    double median =
        dev.size() % 2 ? dev[dev.size() / 2] : (dev[dev.size() / 2 - 1] + dev[dev.size() / 2]) / 2;
    return {median, dev.back()};
}

class NullWindow final : public TalkWindow {
public:
    std::string rateText() const override { return "1"; }
    void minimize() override {}
    void setRateLocked(bool) override {}
    void setButtonVisible(Button, bool) override {}
    void setStartCaption(const std::string&) override {}
    void setCaption(const std::string&) override {}
    bool programHasFocus() const override { return false; }
};

class List final : public MessageList {
public:
    int count() const override { return 3; }
    std::optional<std::string> text(int i) const override {
        if (i < 0 || i > 2) return std::nullopt;
        return "message";
    }
    int currentIndex() const override { return -1; }
    void select(int) override {}
    void append(std::string) override {}
    bool removeAt(int) override { return false; }
    bool replaceAt(int, std::string) override { return false; }
    void clear() override {}
};

class NoBox final : public MessageBox {
public:
    void critical(const std::string& text) override { std::fprintf(stderr, "refused: %s\n", text.c_str()); }
};

class NoKeys final : public KeyState {
public:
    bool isDown(NamedKey) override { return false; }
};

class StampingTypist final : public Typist {
public:
    void typeMessage(const std::string&) override {
        stamps.push_back(SteadyClock::now());
        if (stamps.size() == kTicks) QCoreApplication::quit();
        if (done_) done_(true);
    }
    bool typing() const override { return false; }
    void setDoneHandler(std::function<void(bool)> handler) override { done_ = std::move(handler); }
    void setGate(std::function<bool()>) override {}
    bool masksHotKey() const override { return false; }
    void stop() override {}
    std::vector<SteadyClock::time_point> stamps;

private:
    std::function<void(bool)> done_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    // Talking, as the program does it.
    NullWindow window;
    List list;
    QtRepeatingTimer sendTimer, f12Poll;
    NoBox box;
    NoKeys keys;
    QtRandomSource random;
    StampingTypist typist;
    ProgramValues values{.sendWay = SendWay::TopToBottom, .delaySeconds = 0};
    Talk talk(TalkPorts{.window = window,
                        .list = list,
                        .sendTimer = sendTimer,
                        .f12Poll = f12Poll,
                        .messageBox = box,
                        .keyState = keys,
                        .random = random,
                        .typist = typist,
                        .values = values,
                        .numberFormat = NumberFormat{},
                        .focusedWindow = nullptr});
    const SteadyClock::time_point start = SteadyClock::now();
    talk.toggleTalking();
    QCoreApplication::exec();
    Stats ours = deviations(typist.stamps, start);

    // The reference: a plain 1000 ms QTimer of the default type.
    std::vector<SteadyClock::time_point> stamps;
    QTimer plain;
    plain.setInterval(1000);
    QObject::connect(&plain, &QTimer::timeout, [&] {
        stamps.push_back(SteadyClock::now());
        if (stamps.size() == kTicks) QCoreApplication::quit();
    });
    const SteadyClock::time_point plainStart = SteadyClock::now();
    plain.start();
    QCoreApplication::exec();
    Stats reference = deviations(stamps, plainStart);

    std::printf("timer: %d ticks at rate 1 s, Delay 0\n", kTicks);
    std::printf("  talk timers      median |interval-1000| %.3f ms, largest %.3f ms (targets: 1 ms, 5 ms)\n",
                ours.median, ours.worst);
    std::printf("  plain QTimer     median |interval-1000| %.3f ms, largest %.3f ms (reference)\n",
                reference.median, reference.worst);
    std::printf("  ratio largest talk / reference: %.3f\n",
                reference.worst > 0 ? ours.worst / reference.worst : 0.0);
    const bool met = ours.median <= 1.0 && ours.worst <= 5.0;
    std::printf("  %s\n", met ? "targets met" : "TARGETS MISSED");
    return met ? 0 : 1;
}
