#include "core/console/ConsoleRecord.h"

qsizetype ConsoleRecord::addCommand(const ConsoleEntry &entry) {
    entries_.append(entry);
    chars_ += entry.text.size();
    return entries_.size() - 1;
}

qsizetype ConsoleRecord::addResponse(const ConsoleEntry &entry) {
    qsizetype row = -1;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const ConsoleEntry &e = entries_[i];
        if (e.type == ConsoleEntry::Type::command && e.groupId == entry.groupId) {
            row = i + 1;
            break;
        }
    }
    // Its command left the record (trimmed): the answer goes with it.
    if (row < 0 && entry.isGrouped()) return -1;
    if (row < 0) row = entries_.size();
    entries_.insert(row, entry);
    chars_ += entry.text.size();
    if (entry.isGrouped()) answered_.insert(entry.groupId);
    return row;
}

qsizetype ConsoleRecord::trim() {
    qsizetype cut = 0;
    // The newest entry always stays, however large it is.
    while (chars_ > maxChars_ && cut < entries_.size() - 1) {
        // The first entry and everything of its group that follows it.
        const QString group = entries_[cut].groupId;
        qsizetype end = cut + 1;
        while (end < entries_.size() - 1 && !group.isEmpty() && entries_[end].groupId == group &&
               entries_[end].type != ConsoleEntry::Type::command)
            ++end;
        for (qsizetype i = cut; i < end; ++i) chars_ -= entries_[i].text.size();
        cut = end;
    }
    if (cut == 0) return 0;
    for (qsizetype i = 0; i < cut; ++i) {
        const QString &group = entries_[i].groupId;
        if (entries_[i].type != ConsoleEntry::Type::command) answered_.remove(group);
    }
    entries_.remove(0, cut);
    return cut;
}
