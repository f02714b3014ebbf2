#pragma once

#include "core/providers/logs/LogProvider.h"

#include <QStringList>

// The messages the log provider holds for one executable, oldest first.
inline QStringList binaryLogMessages(const LogProvider &logs, BinaryType type) {
    QStringList out;
    for (const auto &e : logs.getLogsForBinary(type)) out << e.message;
    return out;
}
