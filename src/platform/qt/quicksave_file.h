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

// Whether the folder may hold the quick-save file: this process can create and
// replace files in it and, on Linux, the folder is the user's own and neither
// its group nor other users can write in it. In a folder that others can write
// (/tmp, a shared folder), another user could put a link named quicksave.txt
// there to a file of the user's, which Quick Save would then replace with the
// list and Load Quick Save would read into it.
bool keepsQuickSave(const QString& folder);

// The path of the quick-save file: beside the executable, whatever the current
// directory, when that folder keeps it (a program unpacked or built by the
// user); otherwise in the user's data folder (a program installed under
// /usr/bin, or one started from a shared folder): on Linux
// ~/.local/share/Murmex Pro/quicksave.txt. Needs a QCoreApplication.
QString quickSavePath();

// The first symbolic link on the way from the path to its file that belongs to
// another user, or nullopt when there is none (also when the path is no link,
// or is missing). Such a link is never followed: its owner chose the file it
// leads to. Always nullopt on Windows.
std::optional<QString> foreignLink(const QString& path);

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
    // device), is reached through another user's link, cannot be opened or
    // read, or holds more than maxBytes.
    std::optional<std::string> read() override;
    // Writes a temporary file in the same folder and renames it over the old
    // one; any failure removes the temporary file and leaves the old file. A
    // path reached through another user's link is left alone: false.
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
