#include "platform/qt/logging.h"

#include <QString>

#include "core/log.h"

namespace murmex {

Q_LOGGING_CATEGORY(lcKeys, "murmex.keys", QtWarningMsg)
Q_LOGGING_CATEGORY(lcX11, "murmex.x11", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSettings, "murmex.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFiles, "murmex.files", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUi, "murmex.ui", QtWarningMsg)

namespace {

const QLoggingCategory& categoryOf(LogArea area) {
    switch (area) {
    case LogArea::Keys: return lcKeys();
    case LogArea::X11: return lcX11();
    case LogArea::Settings: return lcSettings();
    case LogArea::Files: return lcFiles();
    }
    return lcKeys();
}

void toQtLog(LogArea area, LogLevel level, std::string_view text) {
    const QLoggingCategory& category = categoryOf(area);
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (level == LogLevel::Warning)
        qCWarning(category).noquote() << line;
    else
        qCDebug(category).noquote() << line;
}

}  // namespace

void installLogSink() {
    setLogSink(&toQtLog);
}

}  // namespace murmex
