// The program's logging categories. Warnings show by default, notes (debug
// lines) only when turned on, e.g. QT_LOGGING_RULES="murmex.*.debug=true";
// QT_LOGGING_RULES="murmex.*=false" silences them all.
#pragma once

#include <QLoggingCategory>

namespace murmex {

Q_DECLARE_LOGGING_CATEGORY(lcKeys)
Q_DECLARE_LOGGING_CATEGORY(lcX11)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcFiles)
Q_DECLARE_LOGGING_CATEGORY(lcUi)

// Sends the log of the parts that know no toolkit (core/log.h) into these.
void installLogSink();

}  // namespace murmex
