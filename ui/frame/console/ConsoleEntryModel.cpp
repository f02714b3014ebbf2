/*
 * Shows a session's record as list rows without copying it: row n is entry n, read from the record
 * whenever a view asks. The session's signals are passed on as model notices, so views repaint
 * just the rows concerned. Once the session is gone the guarded pointer is null and the model
 * answers as an empty list.
 */
#include "ui/frame/console/ConsoleEntryModel.h"

#include "core/console/ConsoleSession.h"

ConsoleEntryModel::ConsoleEntryModel(ConsoleSession *session, QObject *parent)
    : QAbstractListModel(parent), session_(session) {
    // The record has already changed when these arrive; the views only ask
    // for rows after the end of each notice.
    connect(session, &ConsoleSession::entryInserted, this, [this](qsizetype row) {
        beginInsertRows({}, int(row), int(row));
        endInsertRows();
    });
    connect(session, &ConsoleSession::entriesTrimmed, this, [this](qsizetype count) {
        // Trimming takes the oldest entries, at the front: 3 trimmed entries are rows 0 to 2.
        beginRemoveRows({}, 0, int(count) - 1);
        endRemoveRows();
    });
    connect(session, &ConsoleSession::entryChanged, this,
            [this](qsizetype row) { emit dataChanged(index(int(row)), index(int(row))); });
}

int ConsoleEntryModel::rowCount(const QModelIndex &parent) const {
    // A valid parent asks for the children of a row, and a flat list has none.
    return parent.isValid() || !session_ ? 0 : int(session_->record().entries().size());
}

QVariant ConsoleEntryModel::data(const QModelIndex &index, int role) const {
    if (!session_) return {};
    const auto &entries = session_->record().entries();
    if (!index.isValid() || index.row() >= entries.size()) return {};
    const ConsoleEntry &e = entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return e.text;
    case TypeRole: return int(e.type);
    case TimeRole: return e.timestampMs;
    case GroupedRole: return e.isGrouped();
    // Looked up by group at each request, as the entry itself does not hold whether its command
    // was answered.
    case AnsweredRole: return session_->record().hasResponse(e.groupId);
    default: return {};
    }
}

// Stops at the first command whose group has no response; ConsoleView runs the spinner by this
// answer.
bool ConsoleEntryModel::anyPending() const {
    if (!session_) return false;
    for (const ConsoleEntry &e : session_->record().entries())
        if (e.type == ConsoleEntry::Type::command && !session_->record().hasResponse(e.groupId)) return true;
    return false;
}
