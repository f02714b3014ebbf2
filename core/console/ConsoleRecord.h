#pragma once

#include "core/console/ConsoleEntry.h"

#include <QList>
#include <QSet>

// The console's record in display order. An answer stands directly under
// its own command, whatever order the answers come in. The record is held to
// a budget of text: past it the oldest command leaves with its answers, so a
// console left running for days keeps a bounded amount of memory.
class ConsoleRecord {
public:
    static constexpr qsizetype kMaxChars = 5 * 1024 * 1024; // 10 MiB of UTF-16

    explicit ConsoleRecord(qsizetype maxChars = kMaxChars) : maxChars_(maxChars) {}

    const QList<ConsoleEntry> &entries() const { return entries_; }
    qsizetype chars() const { return chars_; }

    // Appends at the end; gives the row it landed on.
    qsizetype addCommand(const ConsoleEntry &entry);
    // Inserts after the first command of its group and gives the row; an
    // answer whose command has left the record is dropped (-1); one of no
    // group goes at the end.
    qsizetype addResponse(const ConsoleEntry &entry);
    // Whether a command's group already has an answer or error.
    bool hasResponse(const QString &groupId) const { return answered_.contains(groupId); }
    // Drops the oldest groups until the record fits its budget; gives the
    // number of rows removed from the top.
    qsizetype trim();

private:
    QList<ConsoleEntry> entries_;
    QSet<QString> answered_;
    qsizetype chars_ = 0;
    qsizetype maxChars_;
};
