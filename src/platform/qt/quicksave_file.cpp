#include "platform/qt/quicksave_file.h"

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
#include <unistd.h>
#endif

namespace murmex {

bool canWriteIn(const QString& folder) {
#if defined(_WIN32)
    return QFileInfo(folder).isWritable();
#else
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
#endif
}

QString quickSavePath() {
    QString folder = QCoreApplication::applicationDirPath();
    if (!canWriteIn(folder)) folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // QDir::filePath adds no second separator when the folder is a drive root.
    return QDir(folder).filePath(QString::fromLatin1(kQuickSaveFileName));
}

std::optional<std::string> QuickSaveFile::read() {
    // Only a regular file: opening a FIFO would block the user interface, and a
    // device such as /dev/zero never ends.
    if (!QFileInfo(path_).isFile()) return std::nullopt;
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
