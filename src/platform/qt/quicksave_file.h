// The quick-save file on disk, "quicksave.txt" in the folder of the executable
// (or the user's data folder), and the busy cursor shown while it is loaded or
// saved.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/quicksave.h"

namespace murmex {

inline constexpr char kQuickSaveFileName[] = "quicksave.txt";

// Whether this process may create and replace files in the folder.
bool canWriteIn(const QString& folder);

// The path of the quick-save file: beside the executable, whatever the current
// directory, when that folder can be written (a program unpacked or built by
// the user); otherwise in the user's data folder (a program installed under
// /usr/bin): on Linux ~/.local/share/Murmex Pro/quicksave.txt. Needs a
// QCoreApplication.
QString quickSavePath();

class QuickSaveFile final : public FileStore {
public:
    // The whole file is read into memory and then held again as list items, so
    // a file larger than this is refused instead of read. A list of 100,000
    // long messages takes under 10 MiB; anything near the limit is not a list
    // of chat messages (or is a path that was swapped for some other file).
    static constexpr qint64 kDefaultMaxBytes = qint64{64} * 1024 * 1024;

    QuickSaveFile() : QuickSaveFile(quickSavePath()) {}
    explicit QuickSaveFile(QString path, qint64 maxBytes = kDefaultMaxBytes)
        : path_(std::move(path)), maxBytes_(maxBytes) {}

    const QString& path() const { return path_; }

    // nullopt when the path is not a regular file (missing, a folder, a
    // device), cannot be opened or read, or holds more than maxBytes.
    std::optional<std::string> read() override;
    // Writes a temporary file in the same folder and renames it over the old
    // one; any failure removes the temporary file and leaves the old file.
    bool replace(std::string_view bytes) override;

private:
    QString path_;
    qint64 maxBytes_;
};

// While it lives, the wait cursor shows over every window of the program: wrap
// a load or a save of the quick-save file in one, since a large file takes a
// moment. It shows at once, without a return to the event loop (Qt hands an
// override cursor straight to the window system). One inside another is fine:
// each puts back the cursor it found. Needs the QApplication.
//
// It is also the message box of the command it wraps: a box that the command
// shows is shown by `box`, the usual pointer put back first, as a box needs it
// (a command shows a box only when its work is over).
//     BusyCursor busy(messageBox);
//     loadQuickSave(list, file, busy, codePage);
class BusyCursor final : public MessageBox {
public:
    explicit BusyCursor(MessageBox& box);
    ~BusyCursor() override;
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void critical(const std::string& text) override;

private:
    void restore();
    MessageBox& box_;
    bool busy_ = true;
};

}  // namespace murmex
