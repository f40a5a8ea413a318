#include "platform/qt/single_copy_lock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

namespace murmex {

#if defined(_WIN32)

std::unique_ptr<SingleCopyLock> SingleCopyLock::acquire(Outcome* outcome, std::string* why) {
    // "Local\" keeps it to this user's session, as a runtime folder does.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Local\\Murmex Pro running");
    if (!mutex) {
        *outcome = Outcome::Unavailable;
        *why = "CreateMutex failed with error " + std::to_string(GetLastError());
        return nullptr;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        *outcome = Outcome::HeldByAnotherCopy;
        return nullptr;
    }
    std::unique_ptr<SingleCopyLock> lock(new SingleCopyLock);
    lock->mutex_ = mutex;
    *outcome = Outcome::Acquired;
    return lock;
}

SingleCopyLock::~SingleCopyLock() {
    if (mutex_) CloseHandle(static_cast<HANDLE>(mutex_));
}

#else

std::unique_ptr<SingleCopyLock> SingleCopyLock::acquireIn(const QString& folder, Outcome* outcome,
                                                          std::string* why) {
    *outcome = Outcome::Unavailable;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("murmex-pro.lock")));
    // Never through a link, and never waiting (a FIFO of that name).
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        *why = "cannot open " + path.toStdString() + ": " + std::strerror(errno);
        return nullptr;
    }
    // Another user's file would let that user keep this program from starting.
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        *why = path.toStdString() + " is not a file of this user's";
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            *outcome = Outcome::HeldByAnotherCopy;
        else
            *why = "cannot lock " + path.toStdString() + ": " + std::strerror(error);
        return nullptr;
    }
    std::unique_ptr<SingleCopyLock> lock(new SingleCopyLock);
    lock->fd_ = fd;
    *outcome = Outcome::Acquired;
    return lock;
}

std::unique_ptr<SingleCopyLock> SingleCopyLock::acquire(Outcome* outcome, std::string* why) {
    why->clear();
    // Qt gives $XDG_RUNTIME_DIR, or a private folder of its own making when it
    // is not set; nothing when that folder is not the user's alone.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    std::string runtimeProblem = "there is no runtime folder of this user's";
    if (!runtime.isEmpty()) {
        std::unique_ptr<SingleCopyLock> lock = acquireIn(runtime, outcome, &runtimeProblem);
        if (*outcome != Outcome::Unavailable) return lock;
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    std::string dataProblem = "there is no data folder";
    if (!data.isEmpty()) {
        if (!QDir().mkpath(data))
            dataProblem = "cannot make " + QFile::encodeName(data).toStdString();
        else if (std::unique_ptr<SingleCopyLock> lock = acquireIn(data, outcome, &dataProblem);
                 *outcome != Outcome::Unavailable) {
            if (lock) *why = "the lock is in the data folder: " + runtimeProblem;
            return lock;
        }
    }
    *outcome = Outcome::Unavailable;
    *why = runtimeProblem + "; and " + dataProblem;
    return nullptr;
}

SingleCopyLock::~SingleCopyLock() {
    // The file stays: removing it could let a third copy lock a new file while
    // a second one still holds the old.
    if (fd_ >= 0) ::close(fd_);
}

#endif

}  // namespace murmex
