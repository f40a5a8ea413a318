// The settings that survive from one run to the next: the send way, the
// random delay, the message-rate text and whether talking keeps to the game
// window. Each lives in the per-user store as
// its own entry, whose application, section and key all bear the entry's name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ports.h"
#include "core/program_values.h"

namespace murmex {

// The per-user store of text entries, addressed by application, section and key.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    // The stored text; "" when the entry does not exist; nullopt when the store
    // cannot be read.
    virtual std::optional<std::string> read(const std::string& application, const std::string& section,
                                            const std::string& key) = 0;
    // Creates or replaces the entry. False when the text could not be stored.
    virtual bool write(const std::string& application, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
};

inline constexpr const char* kDelayEntry = "Delay";
inline constexpr const char* kWayEntry = "Way";
inline constexpr const char* kRateEntry = "TxtTime";
inline constexpr const char* kKeepToWindowEntry = "KeepToWindow";

// What a missing or empty entry gives.
inline constexpr std::int16_t kFirstStartDelay = 1;
inline constexpr const char* kDefaultRate = "5";

// A stored "Delay": the number floored, then within 16 bits ("2.9" gives 2,
// "-0.5" gives -1); nullopt when it does not convert.
std::optional<std::int16_t> delayFromStoredText(std::string_view text, const NumberFormat& format);

// A stored "Way": the number rounded with halves to even, then within 16 bits
// ("2.5" gives 2, "3.5" gives 4); nullopt when it does not convert. Not limited
// to 0 to 3.
std::optional<std::int16_t> wayFromStoredText(std::string_view text, const NumberFormat& format);

// Reads and writes the four entries. The send way and the random delay are the
// program-wide values; the rate text belongs to the main window's rate box, so
// it is passed in and out; Keep to the Game Window is a value of its own.
// Nothing here shows a message or throws: a failed read leaves the outcome
// stated for each step, a failed write is reported by the return value only.
class Settings {
public:
    Settings(SettingsBackend& backend, NumberFormat numberFormat, ProgramValues& values);

    // The three read steps of the send settings, in the order the main
    // window's start-up runs them.
    // The start-up runs other steps between them, so each stands on its own.
    //
    // "Delay": the converted text when it converts, else the delay is left as it is;
    // then 1 when the text is empty (a missing entry) or the store cannot be read.
    void loadDelay();
    // "Way": the converted text when it converts, kept also when it names no
    // known way; otherwise, or when the store cannot be read, the way is left
    // as it is.
    void loadWay();
    // "TxtTime": the stored text as it is, also when it is not a number; left as
    // it is when the store cannot be read; then "5" if it is empty.
    void loadRate(std::string& rateText);

    // "KeepToWindow": on when the stored text is "1", off for anything else
    // (a missing entry, or a store that cannot be read, included).
    void loadKeepToWindow();

    // loadDelay, loadWay and loadRate in that order.
    void loadAll(std::string& rateText);

    // Writes "TxtTime" with the rate text exactly as given. False when it fails.
    bool saveRate(const std::string& rateText);

    // Writes "Way" with the decimal text of the send way, then "Delay" with the
    // delay text unchanged. Both are written even when the first write fails;
    // true only when both succeed.
    bool saveWayAndDelay(SendWay way, const std::string& delayText);

    // Writes "KeepToWindow": "1" for on, "0" for off.
    bool saveKeepToWindow(bool on);

private:
    std::optional<std::string> readEntry(const char* entry);
    bool writeEntry(const char* entry, const std::string& value);

    SettingsBackend& backend_;
    NumberFormat numberFormat_;
    ProgramValues& values_;
};

}  // namespace murmex
