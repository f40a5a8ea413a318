#include "platform/qt/quicksave_file.h"

#include "platform/qt/logging.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>
#include <array>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace murmex {

bool keepsQuickSave(const QString& folder) {
#if defined(_WIN32)
    return QFileInfo(folder).isWritable();
#else
    const QByteArray name = QFile::encodeName(folder);
    struct stat info{};
    if (::stat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
    return ::access(name.constData(), W_OK) == 0;
#endif
}

QString quickSavePath() {
    QString folder = QCoreApplication::applicationDirPath();
    if (!keepsQuickSave(folder)) folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // QDir::filePath adds no second separator when the folder is a drive root.
    return QDir(folder).filePath(QString::fromLatin1(kQuickSaveFileName));
}

std::optional<QString> foreignLink(const QString& path) {
#if defined(_WIN32)
    Q_UNUSED(path);
    return std::nullopt;
#else
    QString at = QFileInfo(path).absoluteFilePath();
    // As many links as the system itself follows (MAXSYMLINKS); a longer
    // chain does not open anyway.
    for (int hops = 0; hops < 40; ++hops) {
        const QByteArray name = QFile::encodeName(at);
        struct stat info{};
        if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
        if (info.st_uid != ::geteuid()) return at;
        std::array<char, 4096> target{};
        const ssize_t length = ::readlink(name.constData(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
        const QString next = QFile::decodeName(QByteArray(target.data(), static_cast<qsizetype>(length)));
        // A relative target counts from the link's own folder.
        at = QDir::cleanPath(QFileInfo(at).absoluteDir().absoluteFilePath(next));
    }
    return std::nullopt;
#endif
}

namespace {

// Says why the file is left alone, on the program's output; the command shows
// its own box.
bool reachedThroughForeignLink(const QString& path) {
    const std::optional<QString> link = foreignLink(path);
    if (!link) return false;
    if (*link == QFileInfo(path).absoluteFilePath())
        qCWarning(lcFiles, "%s is a link of another user's, and is not followed", qUtf8Printable(*link));
    else
        qCWarning(lcFiles, "%s leads through %s, a link of another user's, and is not followed",
                  qUtf8Printable(path), qUtf8Printable(*link));
    return true;
}

}  // namespace

std::optional<std::string> QuickSaveFile::read() {
    // Only a regular file: opening a FIFO would block the user interface, and a
    // device such as /dev/zero never ends.
    if (reachedThroughForeignLink(path_) || !QFileInfo(path_).isFile()) return std::nullopt;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return std::nullopt;
    const qint64 size = file.size();
    if (size > maxBytes_) return std::nullopt;

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    // Read on to the end, not only the size seen at opening: the file may grow
    // meanwhile, and the limit holds for what is really read.
    std::array<char, 64 * 1024> chunk;
    for (;;) {
        const qint64 n = file.read(chunk.data(), static_cast<qint64>(chunk.size()));
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        if (static_cast<qint64>(bytes.size()) + n > maxBytes_) return std::nullopt;
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
    }
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

bool QuickSaveFile::replace(std::string_view bytes) {
    // QSaveFile follows a link and replaces the file it leads to.
    if (reachedThroughForeignLink(path_)) return false;
    // The user's data folder may not exist yet.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    // Never fall back to writing over the old file in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // When the disk stops a write half-way (full, or over a size limit), Qt can
    // return a short count without setting an error, and commit() would then
    // rename the truncated file over the old one. Qt itself retries a partial
    // write, so a short count means the rest cannot be written. Returning
    // without commit() removes the temporary file.
    const auto size = static_cast<qint64>(bytes.size());
    if (size > 0 && file.write(bytes.data(), size) != size) return false;
    if (!file.flush()) return false;
    return file.commit();
}

BusyCursor::BusyCursor(MessageBox& box) : box_(box) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    restore();
}

void BusyCursor::critical(const std::string& text) {
    restore();
    box_.critical(text);
}

void BusyCursor::restore() {
    // Once only: a second restore would take away a cursor set before this one.
    if (!busy_) return;
    busy_ = false;
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace murmex
