// Warnings and notes of the parts below the user interface, which know no
// toolkit. The program sends them on to its own log (Qt's logging categories
// murmex.keys, murmex.x11, murmex.settings and murmex.files: see
// platform/qt/logging.h); with no sink set they go nowhere.
#pragma once

#include <cstdint>
#include <string_view>

namespace murmex {

enum class LogArea : std::uint8_t {
    Keys,      // typing: keys the system refused, where keys go
    X11,       // the X display
    Settings,  // the settings store
    Files,     // the quick-save file
};
enum class LogLevel : std::uint8_t { Debug, Warning };

using LogSink = void (*)(LogArea area, LogLevel level, std::string_view text);
// Sets where the log goes (nullptr: nowhere); the program sets it once at
// its start, before anything logs.
void setLogSink(LogSink sink);

void logWarning(LogArea area, std::string_view text);
void logDebug(LogArea area, std::string_view text);

}  // namespace murmex
