#include "settings/settings.h"

#include <cmath>

#include "core/log.h"
#include "core/numbers.h"

namespace murmex {

std::optional<std::int16_t> delayFromStoredText(std::string_view text, const NumberFormat& format) {
    std::optional<double> number = numberFromText(text, format);
    if (!number) return std::nullopt;
    return toInt16(std::floor(*number));
}

std::optional<std::int16_t> wayFromStoredText(std::string_view text, const NumberFormat& format) {
    std::optional<double> number = numberFromText(text, format);
    if (!number) return std::nullopt;
    return toInt16(roundHalfEven(*number));
}

Settings::Settings(SettingsBackend& backend, NumberFormat numberFormat, ProgramValues& values)
    : backend_(backend), numberFormat_(std::move(numberFormat)), values_(values) {}

void Settings::loadDelay() {
    std::optional<std::string> text = readEntry(kDelayEntry);
    if (!text) {
        values_.delaySeconds = kFirstStartDelay;
        return;
    }
    if (auto delay = delayFromStoredText(*text, numberFormat_)) values_.delaySeconds = *delay;
    if (text->empty()) values_.delaySeconds = kFirstStartDelay;
}

void Settings::loadWay() {
    std::optional<std::string> text = readEntry(kWayEntry);
    if (!text) return;
    if (auto way = wayFromStoredText(*text, numberFormat_)) values_.sendWay = static_cast<SendWay>(*way);
}

void Settings::loadRate(std::string& rateText) {
    if (std::optional<std::string> text = readEntry(kRateEntry)) rateText = std::move(*text);
    if (rateText.empty()) rateText = kDefaultRate;
}

void Settings::loadKeepToWindow() {
    std::optional<std::string> text = readEntry(kKeepToWindowEntry);
    values_.keepToGameWindow = text && *text == "1";
}

void Settings::loadAll(std::string& rateText) {
    loadDelay();
    loadWay();
    loadRate(rateText);
}

bool Settings::saveRate(const std::string& rateText) {
    return writeEntry(kRateEntry, rateText);
}

bool Settings::saveWayAndDelay(SendWay way, const std::string& delayText) {
    bool wayWritten = writeEntry(kWayEntry, std::to_string(static_cast<int>(way)));
    bool delayWritten = writeEntry(kDelayEntry, delayText);
    return wayWritten && delayWritten;
}

bool Settings::saveKeepToWindow(bool on) {
    return writeEntry(kKeepToWindowEntry, on ? "1" : "0");
}

std::optional<std::string> Settings::readEntry(const char* entry) {
    return backend_.read(entry, entry, entry);
}

bool Settings::writeEntry(const char* entry, const std::string& value) {
    if (backend_.write(entry, entry, entry, value)) return true;
    logWarning(LogArea::Settings, std::string("the setting ") + entry + " could not be written");
    return false;
}

}  // namespace murmex
