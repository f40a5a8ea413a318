// The quick-save file "quicksave.txt": its bytes, and the two commands of the
// File menu that write the message list to it and append its messages to the
// list.
//
// The file holds one message per line, CR LF after every line, the last one
// included; an empty list is a file of 0 bytes. It is written in the 8-bit code
// page when every character fits, and otherwise, so that nothing is lost, the
// whole file is written as UTF-8. There is never a byte-order mark. Files
// written by other programs are read too: with LF or CR line ends, and in
// UTF-16 with a byte-order mark.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports.h"

namespace murmex {

// An 8-bit code page, seen from the UTF-8 texts of the program. Lines are
// split at CR and at LF before they are decoded, so a code page must never use
// the bytes CR, LF or space inside a multi-byte character, and a byte below
// 0x80 outside a multi-byte character must be that ASCII character (the
// Windows ANSI code pages, double-byte ones included, are so). A line of ASCII
// bytes only is therefore read without the code page, and a whole list is
// written with one call to fromUtf8, not one per message.
class CodePage {
public:
    virtual ~CodePage() = default;
    // The text in this code page, or nullopt when a character has no exact
    // form in it (no best-fit substitutes) or the text is not valid UTF-8.
    virtual std::optional<std::string> fromUtf8(std::string_view utf8) const = 0;
    // Every byte string decodes to something: this never fails.
    virtual std::string toUtf8(std::string_view bytes) const = 0;
};

// Windows-1252, the code page of the file on every system that has no ANSI
// code page of its own. The five bytes that 1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for U+0081, U+008D, U+008F, U+0090 and U+009D, as
// Windows itself decodes them, so every byte string survives a round trip.
class Windows1252 final : public CodePage {
public:
    std::optional<std::string> fromUtf8(std::string_view utf8) const override;
    std::string toUtf8(std::string_view bytes) const override;
};

const CodePage& windows1252();

// The file for a list of UTF-8 messages. The 8-bit form is kept only when it
// would also read back as written: bytes that happen to be valid UTF-8 with a
// non-ASCII byte (such as "Ã©", C3 A9) would be read as UTF-8 ("é"), and bytes
// that start with a UTF-16 byte-order mark (such as "ÿþ", FF FE) as UTF-16, so
// such a list is written as UTF-8 too. A message that is not valid UTF-8 is
// written with U+FFFD for each bad byte. A CR or LF inside a message is written
// as it is (and read back as a line end).
std::string encodeQuickSave(const std::vector<std::string>& messages, const CodePage& codePage);

// The messages of a file, in file order. A file that starts with a UTF-16
// byte-order mark (FF FE, or FE FF) is read as UTF-16 in that byte order, the
// mark dropped; a surrogate that is not half of a pair, and an odd byte at the
// end, are each read as U+FFFD. Any other file is read as UTF-8 when it is
// valid UTF-8 and holds a non-ASCII byte, otherwise in the code page; a UTF-8
// byte-order mark at its start is dropped. CR LF, a CR alone and an LF alone
// each end a line, so that no message holds a line break; a last line without
// a line end counts. NUL characters are removed from every line: they cannot
// be typed, Windows list boxes cut an item at the first one, and a file that
// holds them is damaged, not written by this program. A line that is then
// empty or only spaces (U+0020) is skipped, and so is the empty line that a
// mixture such as "\r\r\n" or "\n\r" leaves; every other line is a message,
// blanks kept. Reading never fails: any bytes give some messages.
std::vector<std::string> decodeQuickSave(std::string_view bytes, const CodePage& codePage);

// The quick-save file itself.
class FileStore {
public:
    virtual ~FileStore() = default;
    // The whole content; nullopt when the file is missing or cannot be read.
    virtual std::optional<std::string> read() = 0;
    // Replaces the whole file at once. On false the old file is as it was.
    virtual bool replace(std::string_view bytes) = 0;
};

inline constexpr char kErrorOpeningFile[] = "Error Opening File!";
inline constexpr char kErrorSavingFile[] = "Error Saving File!";

// Quick Save: writes the whole list to the file, replacing it. Shows nothing on
// success and kErrorSavingFile on failure; the list is never changed.
void quickSave(const MessageList& list, FileStore& file, MessageBox& box,
               const CodePage& codePage = windows1252());

// Load Quick Save: appends the messages of the file after those in the list;
// the current item stays as it was. A file that cannot be read shows
// kErrorOpeningFile and adds nothing; an empty file adds nothing and shows
// nothing.
void loadQuickSave(MessageList& list, FileStore& file, MessageBox& box,
                   const CodePage& codePage = windows1252());

}  // namespace murmex
