// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP) end this one
// the way closing its window does, so that no key stays held and no spare key
// stays bound. The handler only writes to a pipe; the event loop reads it and
// runs the ending. Until an event loop first runs, a signal ends the program
// at once instead, as an uncaught one does: the start-up before it holds no
// key, and may be stuck where no event is read. A signal ignored when the
// program starts (nohup) stays ignored. A write past the file-size limit
// fails with an error (the save says so and the old file stays) instead of
// ending the program (SIGXFSZ ignored). SIGKILL cannot be caught. POSIX only.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace murmex {

class EndingSignals final : public QObject {
public:
    // One at a time: `end` runs on the event loop, once per signal received.
    explicit EndingSignals(std::function<void(int signal)> end);
    ~EndingSignals() override;

private:
    void readPipe();

    std::function<void(int)> end_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace murmex
