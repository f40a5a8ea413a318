// One running copy of the program per user: two copies would both answer one
// F12, and their keys would mix in the game's chat line.
#pragma once

#include <memory>
#include <string>

namespace murmex {

class SingleCopyLock {
public:
    enum class Outcome { Acquired, HeldByAnotherCopy, Unavailable };

    // Takes the lock: on Linux an flock() on "murmex-pro.lock" in the user's
    // runtime folder ($XDG_RUNTIME_DIR), which the system lets go of when the
    // process ends however it ends; on Windows a named mutex of the session.
    // `why` says what failed when the outcome is Unavailable (no runtime folder,
    // say), in which case the program runs without the lock.
    static std::unique_ptr<SingleCopyLock> acquire(Outcome* outcome, std::string* why);
    ~SingleCopyLock();
    SingleCopyLock(const SingleCopyLock&) = delete;
    SingleCopyLock& operator=(const SingleCopyLock&) = delete;

private:
    SingleCopyLock() = default;
#if defined(_WIN32)
    void* mutex_ = nullptr;
#else
    int fd_ = -1;
#endif
};

inline constexpr const char* kAlreadyRunning = "Murmex Pro is already running.";

}  // namespace murmex
