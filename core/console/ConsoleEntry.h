#pragma once

#include <QString>
#include <QtGlobal>

// One line of the console's record: a submitted command, its answer or its
// error. The group id ties an answer to its command.
struct ConsoleEntry {
    enum class Type { command, response, error };

    // Milliseconds since the epoch.
    qint64 timestampMs = 0;
    QString text;
    Type type = Type::command;
    // Empty: the entry belongs to no group.
    QString groupId;

    bool isGrouped() const { return !groupId.isEmpty(); }
};
