#include "platform/qt/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace murmex {
namespace {

int signalPipe[2] = {-1, -1};
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
bool caught[std::size(kEndingSignals)] = {};

// Set once the event loop has run: until then nothing reads the pipe.
volatile std::sig_atomic_t eventLoopRuns = 0;

extern "C" void onEndingSignal(int signal) {
    if (!eventLoopRuns) {
        // Nothing is held or bound yet, and a start that waits on something
        // (a file that never answers) would never come to read the pipe: end
        // as if the signal were not caught, once this handler returns.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up; nothing more to do.
    [[maybe_unused]] ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

EndingSignals::EndingSignals(std::function<void(int signal)> end) : end_(std::move(end)) {
    std::signal(SIGXFSZ, SIG_IGN);
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });
    eventLoopRuns = 0;
    QTimer::singleShot(0, this, [] { eventLoopRuns = 1; });
    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        // A signal that the starter left ignored (nohup, a shell's background
        // job for SIGINT) stays ignored.
        struct sigaction before = {};
        sigaction(kEndingSignals[i], nullptr, &before);
        if (before.sa_handler == SIG_IGN) continue;
        caught[i] = sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
}

EndingSignals::~EndingSignals() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        if (caught[i]) std::signal(kEndingSignals[i], SIG_DFL);
    if (signalPipe[0] >= 0) {
        delete notifier_;
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}

void EndingSignals::readPipe() {
    unsigned char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1) {
        if (end_) end_(byte);
    }
}

}  // namespace murmex
