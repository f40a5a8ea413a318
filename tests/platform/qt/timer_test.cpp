#include "platform/qt/timer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "platform/qt/boxes.h"
#include "qt_support.h"

namespace murmex {
namespace {

using test::PrintTo;
using test::runUntil;

// A timer straight over a QTimer, with no guard of its own: shows what Qt
// alone does with the same handlers.
class UnguardedTimer : public RepeatingTimer {
public:
    UnguardedTimer() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (handler_) handler_();
        });
    }
    void setPeriod(int milliseconds) override { timer_.setInterval(milliseconds); }
    int period() const override { return timer_.interval(); }
    void enable() override {
        if (!timer_.isActive()) timer_.start();
    }
    void disable() override { timer_.stop(); }
    bool isEnabled() const override { return timer_.isActive(); }
    void setHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

private:
    QTimer timer_;
    std::function<void()> handler_;
};

// Presses OK on the message box that is open, if there is one.
bool acceptOpenMessageBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return false;
    box->button(QMessageBox::Ok)->click();
    return true;
}

QtRepeatingTimer* startedTimer(QtRepeatingTimer& timer, int periodMs) {
    timer.setPeriod(periodMs);
    timer.enable();
    return &timer;
}

// ---------------------------------------------------------------------------
// A handler that waits in a modal box.

// What the handler of timer A does to its own timer before it opens the box.
struct SelfChange {
    const char* name;
    void (*apply)(RepeatingTimer&);
};

// The first leaves the timer alone, all the others restart it.
const SelfChange kSelfChanges[] = {
    {"LeavesItsTimerAlone", [](RepeatingTimer&) {}},
    {"SetsTheSamePeriod", [](RepeatingTimer& t) { t.setPeriod(t.period()); }},
    {"SetsANewPeriod", [](RepeatingTimer& t) { t.setPeriod(3); }},
    {"ReEnablesItsTimer",
     [](RepeatingTimer& t) {
         t.disable();
         t.enable();
     }},
};

// Ticks of timer B while A's handler waits in the box; the box is closed then.
constexpr int kTicksWhileOpen = 25;

struct BoxRun {
    bool finished = false;
    int maxDepth = 0;             // handlers of A running at once
    int entriesWhileOpen = 0;     // A's handler entered again while the box is open
    int otherTicksWhileOpen = 0;  // B's ticks meanwhile
    int entriesAfterClose = 0;
};

// A (2 ms) opens a message box on its first event; B (2 ms) counts its own
// ticks while the box is open and then accepts the box. Ends once A has ticked
// twice more after the box closed.
BoxRun runBoxInHandler(RepeatingTimer& a, const SelfChange& change) {
    QtRepeatingTimer b;
    QtMessageBox box;
    BoxRun run;
    int depth = 0;
    int entries = 0;
    bool open = false;
    bool closed = false;
    a.setHandler([&] {
        ++entries;
        ++depth;
        run.maxDepth = std::max(run.maxDepth, depth);
        if (open) {
            ++run.entriesWhileOpen;
        } else if (closed) {
            ++run.entriesAfterClose;
        } else {
            change.apply(a);
            open = true;
            box.critical("A waits here");
            open = false;
            closed = true;
        }
        --depth;
    });
    b.setHandler([&] {
        if (!open) return;
        ++run.otherTicksWhileOpen;
        if (run.otherTicksWhileOpen >= kTicksWhileOpen) acceptOpenMessageBox();
    });
    a.setPeriod(2);
    a.enable();
    startedTimer(b, 2);
    run.finished = runUntil([&] { return run.entriesAfterClose >= 2; });
    a.disable();
    a.setHandler({});
    return run;
}

class HandlerInModalBox : public ::testing::TestWithParam<SelfChange> {};

TEST_P(HandlerInModalBox, IsNeverReenteredWhileOtherTimersTick) {
    QtRepeatingTimer a;
    const BoxRun run = runBoxInHandler(a, GetParam());
    ASSERT_TRUE(run.finished) << "A never ticked again after its box closed";
    EXPECT_EQ(run.maxDepth, 1);
    EXPECT_EQ(run.entriesWhileOpen, 0);
    EXPECT_GE(run.otherTicksWhileOpen, kTicksWhileOpen);
}

INSTANTIATE_TEST_SUITE_P(QtRepeatingTimer, HandlerInModalBox, ::testing::ValuesIn(kSelfChanges),
                         test::ByName());

// The same handlers over a bare QTimer. Qt's own guard holds only while the
// handler leaves its timer alone; once the handler restarts it, Qt 6.4 enters
// the handler again from inside the box. This is the fault the guard in
// QtRepeatingTimer exists for, and it shows that the fixture above sees it.
class BareQTimerInModalBox : public ::testing::TestWithParam<SelfChange> {};

TEST_P(BareQTimerInModalBox, IsReenteredOnceTheHandlerRestartsIt) {
    UnguardedTimer a;
    const BoxRun run = runBoxInHandler(a, GetParam());
    ASSERT_TRUE(run.finished);
    if (run.maxDepth == 1) GTEST_SKIP() << "this Qt keeps a restarted timer from re-entering its handler";
    EXPECT_GT(run.entriesWhileOpen, 0);
}

INSTANTIATE_TEST_SUITE_P(QtRepeatingTimer, BareQTimerInModalBox,
                         ::testing::ValuesIn(std::begin(kSelfChanges) + 1, std::end(kSelfChanges)),
                         test::ByName());

// ---------------------------------------------------------------------------
// A disable made while the handler runs outlasts the guard.

struct DisableCase {
    const char* name;
    bool byHandler;  // else by timer B while A's handler waits in the box
    bool box;
};

class DisableDuringHandler : public ::testing::TestWithParam<DisableCase> {};

TEST_P(DisableDuringHandler, Holds) {
    const DisableCase& c = GetParam();
    QtRepeatingTimer a;
    QtRepeatingTimer b;
    QtMessageBox box;
    int entries = 0;
    bool open = false;
    bool returned = false;
    int ticksWhileOpen = 0;
    int ticksAfterReturn = 0;
    a.setHandler([&] {
        ++entries;
        if (c.byHandler) a.disable();
        if (c.box) {
            open = true;
            box.critical("waiting");
            open = false;
        }
        returned = true;
    });
    b.setHandler([&] {
        if (open) {
            if (!c.byHandler) a.disable();
            if (++ticksWhileOpen >= 10) acceptOpenMessageBox();
        }
        if (returned) ++ticksAfterReturn;
    });
    startedTimer(a, 2);
    startedTimer(b, 2);
    ASSERT_TRUE(runUntil([&] { return ticksAfterReturn >= 40; }));
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(a.isEnabled());
}

INSTANTIATE_TEST_SUITE_P(QtRepeatingTimer, DisableDuringHandler,
                         ::testing::Values(DisableCase{"ByItsHandler", true, false},
                                           DisableCase{"ByItsHandlerBeforeABox", true, true},
                                           DisableCase{"ByAnotherTimerWhileInABox", false, true}),
                         test::ByName());

// ---------------------------------------------------------------------------
// Periods.

// The send tick sets the wait before the next message from inside its handler.
TEST(QtRepeatingTimerTest, APeriodSetByTheHandlerGovernsTheNextWait) {
    QtRepeatingTimer a;
    QtRepeatingTimer reference;
    int entries = 0;
    int referenceTicks = 0;
    int referenceTicksBeforeFirst = -1;
    int referenceTicksBeforeSecond = -1;
    a.setHandler([&] {
        ++entries;
        if (entries == 1) {
            referenceTicksBeforeFirst = referenceTicks;
            a.setPeriod(300);
        } else if (entries == 2) {
            referenceTicksBeforeSecond = referenceTicks;
        }
    });
    reference.setHandler([&] { ++referenceTicks; });
    startedTimer(reference, 10);
    startedTimer(a, 1);
    ASSERT_TRUE(runUntil([&] { return entries >= 2; }));
    EXPECT_EQ(a.period(), 300);
    // Before: the 1 ms period comes well before the 10 ms reference.
    EXPECT_EQ(referenceTicksBeforeFirst, 0);
    // After: about 30 reference ticks fit into the new wait; 1 ms would give none.
    EXPECT_GE(referenceTicksBeforeSecond - referenceTicksBeforeFirst, 5);
}

TEST(QtRepeatingTimerTest, SettingThePeriodOfAnEnabledTimerRestartsTheWait) {
    QtRepeatingTimer a;
    QtRepeatingTimer reference;
    constexpr int kRestarts = 30;
    int entries = 0;
    int entriesWhileRestarting = 0;
    int restarts = 0;
    a.setHandler([&] {
        ++entries;
        if (restarts < kRestarts) ++entriesWhileRestarting;
    });
    // Every 10 ms the 100 ms wait starts over, for 300 ms in all: A must wait.
    reference.setHandler([&] {
        if (restarts < kRestarts) {
            a.setPeriod(100);
            ++restarts;
        }
    });
    startedTimer(a, 100);
    startedTimer(reference, 10);
    ASSERT_TRUE(runUntil([&] { return entries >= 1; }));
    EXPECT_EQ(entriesWhileRestarting, 0);
    EXPECT_EQ(restarts, kRestarts);
}

// Timers that must stay quiet, and what then wakes them.
struct QuietCase {
    const char* name;
    void (*quiet)(QtRepeatingTimer&);
    void (*wake)(QtRepeatingTimer&);
    bool enabledWhileQuiet;  // a period of zero or less leaves the timer enabled, only silent
};

class QuietTimer : public ::testing::TestWithParam<QuietCase> {};

TEST_P(QuietTimer, RaisesNoEventsUntilWoken) {
    QtRepeatingTimer a;
    QtRepeatingTimer reference;
    int entries = 0;
    int referenceTicks = 0;
    a.setHandler([&] { ++entries; });
    reference.setHandler([&] { ++referenceTicks; });
    GetParam().quiet(a);
    const bool enabledWhileQuiet = a.isEnabled();
    startedTimer(reference, 1);
    ASSERT_TRUE(runUntil([&] { return referenceTicks >= 20; }));
    EXPECT_EQ(entries, 0);
    GetParam().wake(a);
    EXPECT_TRUE(runUntil([&] { return entries >= 3; }));
    EXPECT_TRUE(a.isEnabled());
    EXPECT_EQ(enabledWhileQuiet, GetParam().enabledWhileQuiet);
}

INSTANTIATE_TEST_SUITE_P(
    QtRepeatingTimer, QuietTimer,
    ::testing::Values(QuietCase{"DisabledWithAPeriod", [](QtRepeatingTimer& timer) { timer.setPeriod(1); },
                                [](QtRepeatingTimer& timer) { timer.enable(); }, false},
                      QuietCase{"EnabledWithPeriodZero",
                                [](QtRepeatingTimer& timer) {
                                    timer.setPeriod(0);
                                    timer.enable();
                                },
                                [](QtRepeatingTimer& timer) { timer.setPeriod(1); }, true},
                      QuietCase{"EnabledWithANegativePeriod",
                                [](QtRepeatingTimer& timer) {
                                    timer.enable();
                                    timer.setPeriod(-5);
                                },
                                [](QtRepeatingTimer& timer) { timer.setPeriod(1); }, true}),
    test::ByName());

// ---------------------------------------------------------------------------
// Handlers that pull the ground from under themselves.

struct DestroyCase {
    const char* name;
    bool box;  // the handler waits in a box, and timer B destroys A meanwhile
    bool viaParent;
};

class DestroyedDuringHandler : public ::testing::TestWithParam<DestroyCase> {};

TEST_P(DestroyedDuringHandler, EndsCleanly) {
    const DestroyCase& c = GetParam();
    auto* parent = new QObject;
    QPointer<QtRepeatingTimer> a = new QtRepeatingTimer(parent);
    QtRepeatingTimer b;
    QtMessageBox box;
    // Longer than any short-string buffer, so that a handler destroyed while
    // it runs leaves a freed heap block behind for the sanitizers to find.
    const std::string note = "the handler's own state, read after its timer went";
    auto destroy = [&] {
        if (c.viaParent)
            delete parent;
        else
            delete a.data();
    };
    int entries = 0;
    bool open = false;
    bool returned = false;
    std::string readBack;
    a->setHandler([&, note] {
        ++entries;
        if (c.box) {
            open = true;
            box.critical("waiting");
            open = false;
        } else {
            destroy();
        }
        readBack = note;
        returned = true;
    });
    int ticksAfterReturn = 0;
    int ticksWhileOpen = 0;
    b.setHandler([&] {
        if (open && ++ticksWhileOpen == 5) {
            destroy();
            acceptOpenMessageBox();
        }
        if (returned) ++ticksAfterReturn;
    });
    startedTimer(*a, 1);
    startedTimer(b, 1);
    ASSERT_TRUE(runUntil([&] { return ticksAfterReturn >= 10; }));
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(readBack, note);
    if (!c.viaParent) delete parent;
}

INSTANTIATE_TEST_SUITE_P(QtRepeatingTimer, DestroyedDuringHandler,
                         ::testing::Values(DestroyCase{"ByItsHandler", false, false},
                                           DestroyCase{"WithItsParentByItsHandler", false, true},
                                           DestroyCase{"ByAnotherTimerWhileInABox", true, false},
                                           DestroyCase{"WithItsParentWhileInABox", true, true}),
                         test::ByName());

TEST(QtRepeatingTimerTest, HandlerMayReplaceOrClearItselfWhileRunning) {
    QtRepeatingTimer a;
    const std::string note = "captured by the first handler, read after replacing it";
    std::string readBack;
    int firstEntries = 0;
    int secondEntries = 0;
    a.setHandler([&, note] {
        ++firstEntries;
        a.setHandler({});
        a.setHandler([&] { ++secondEntries; });
        readBack = note;
    });
    startedTimer(a, 1);
    ASSERT_TRUE(runUntil([&] { return secondEntries >= 2; }));
    EXPECT_EQ(firstEntries, 1);
    EXPECT_EQ(readBack, note);
}

}  // namespace
}  // namespace murmex
