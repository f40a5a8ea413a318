#include "core/log.h"

#include <atomic>

namespace murmex {
namespace {

std::atomic<LogSink> sink{nullptr};

void log(LogArea area, LogLevel level, std::string_view text) {
    if (LogSink s = sink.load(std::memory_order_relaxed)) s(area, level, text);
}

}  // namespace

void setLogSink(LogSink s) {
    sink.store(s, std::memory_order_relaxed);
}

void logWarning(LogArea area, std::string_view text) {
    log(area, LogLevel::Warning, text);
}

void logDebug(LogArea area, std::string_view text) {
    log(area, LogLevel::Debug, text);
}

}  // namespace murmex
