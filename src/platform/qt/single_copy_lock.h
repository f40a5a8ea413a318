// One running copy of the program per user: two copies would both answer one
// F12, and their keys would mix in the game's chat line.
#pragma once

#include <QString>
#include <memory>
#include <string>

namespace murmex {

class SingleCopyLock {
public:
    enum class Outcome { Acquired, HeldByAnotherCopy, Unavailable };

    // Takes the lock: on Linux an flock() on "murmex-pro.lock" in the user's
    // runtime folder ($XDG_RUNTIME_DIR), which the system lets go of when the
    // process ends however it ends; on Windows a named mutex of the session.
    //
    // Where the runtime folder cannot serve (there is none, or another user
    // made it; the lock file there is another user's, or cannot be opened),
    // the lock file lives in the user's data folder instead, where every copy
    // that met the same trouble looks for it; `why` then says why it moved.
    // Only when neither folder serves is the outcome Unavailable, `why` says
    // what failed in each, and the program runs without the lock.
    static std::unique_ptr<SingleCopyLock> acquire(Outcome* outcome, std::string* why);
    ~SingleCopyLock();
    SingleCopyLock(const SingleCopyLock&) = delete;
    SingleCopyLock& operator=(const SingleCopyLock&) = delete;

private:
    SingleCopyLock() = default;
#if !defined(_WIN32)
    static std::unique_ptr<SingleCopyLock> acquireIn(const QString& folder, Outcome* outcome,
                                                     std::string* why);
#endif
#if defined(_WIN32)
    void* mutex_ = nullptr;
#else
    int fd_ = -1;
#endif
};

inline constexpr const char* kAlreadyRunning = "Murmex Pro is already running.";
// Said in the main window while the program runs without the lock.
inline constexpr const char* kRunsUnlocked =
    "Murmex Pro cannot check for a second copy of itself here: start no other copy while this one runs.";

}  // namespace murmex
