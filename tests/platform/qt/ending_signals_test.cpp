// The ending signals: before the event loop has run they end the program at
// once; from then on they run the ending on the event loop.
#include "platform/qt/ending_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdlib>

#include "qt_support.h"

namespace murmex {
namespace {

TEST(EndingSignalsDeathTest, BeforeTheEventLoopRunsASignalEndsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EXIT(
            {
                std::signal(signal, SIG_DFL);  // as a terminal starts the program
                const EndingSignals endings([](int) { std::_Exit(3); });
                // As a start that waits on a file that never answers.
                std::raise(signal);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(signal), "")
            << signal;
    }
}

TEST(EndingSignalsTest, OnceTheEventLoopRunsASignalRunsTheEndingThere) {
    int ended = 0;
    const EndingSignals endings([&](int signal) { ended = signal; });
    QCoreApplication::processEvents();
    std::raise(SIGTERM);
    EXPECT_EQ(ended, 0) << "not inside the signal handler";
    EXPECT_TRUE(test::runUntil([&] { return ended == SIGTERM; }));
}

}  // namespace
}  // namespace murmex
