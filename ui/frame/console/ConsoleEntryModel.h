#pragma once

#include <QAbstractListModel>
#include <QPointer>

class ConsoleSession;

// The console's record as list rows, one per entry; rows are drawn by
// ConsoleEntryDelegate, so a long record costs no widget per line.
class ConsoleEntryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TypeRole = Qt::UserRole + 1, TimeRole, GroupedRole, AnsweredRole };

    explicit ConsoleEntryModel(ConsoleSession *session, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Whether a command is still waiting for its answer.
    bool anyPending() const;

private:
    // Gone first when the console closes.
    QPointer<ConsoleSession> session_;
};
