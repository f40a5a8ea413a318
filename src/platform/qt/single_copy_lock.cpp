#include "platform/qt/single_copy_lock.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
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

std::unique_ptr<SingleCopyLock> SingleCopyLock::acquire(Outcome* outcome, std::string* why) {
    // Qt gives $XDG_RUNTIME_DIR, or makes a private folder when it is not set.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        *outcome = Outcome::Unavailable;
        *why = "there is no runtime folder";
        return nullptr;
    }
    const QByteArray path = QDir(folder).filePath(QStringLiteral("murmex-pro.lock")).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *outcome = Outcome::Unavailable;
        *why = "cannot open " + path.toStdString() + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            *outcome = Outcome::HeldByAnotherCopy;
        } else {
            *outcome = Outcome::Unavailable;
            *why = "cannot lock " + path.toStdString() + ": " + std::strerror(error);
        }
        return nullptr;
    }
    std::unique_ptr<SingleCopyLock> lock(new SingleCopyLock);
    lock->fd_ = fd;
    *outcome = Outcome::Acquired;
    return lock;
}

SingleCopyLock::~SingleCopyLock() {
    // The file stays: removing it could let a third copy lock a new file while
    // a second one still holds the old.
    if (fd_ >= 0) ::close(fd_);
}

#endif

}  // namespace murmex
