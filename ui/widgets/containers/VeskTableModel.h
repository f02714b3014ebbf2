#pragma once

#include "ui/widgets/containers/VeskTableCell.h"
#include "ui/widgets/containers/VeskTableHeaderCell.h"

#include <QAbstractTableModel>
#include <QList>
#include <optional>

class VeskMenuEntity;

// The data behind a VeskTable: the page's rows as a Qt table model. The table
// asks it for the headers, the cells of the rows on screen (and of the rows it
// samples for sizing), the row ids and the row actions; sort() is where the
// page sorts its own data when the user clicks a header.
class VeskTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    virtual QList<VeskTableHeaderCell> headers() const = 0;
    // The cells of a row in column order (at most one per header).
    virtual QList<VeskTableCell> cells(int row, bool selected) const = 0;
    // The id that identifies a row in the selection and in every callback.
    virtual QString rowId(int row) const = 0;
    // A row's own fill when it is neither selected nor hovered.
    virtual std::optional<QColor> rowBackgroundColor(int /*row*/) const { return std::nullopt; }
    // Whether the row's actions exist at all (the menu and, in Dorvane v2, the actions column).
    virtual bool hasContextMenu() const { return false; }
    virtual QList<VeskMenuEntity *> contextMenuItems(const QString & /*rowId*/) const { return {}; }
    // Whether a row shows its actions button; none counts as yes.
    virtual std::optional<bool> rowHasMenu(const QString & /*rowId*/) const { return std::nullopt; }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    // Puts `next` in place of `rows` and tells the table only what changed: nothing
    // for equal rows, the cells for as many rows, else a reset (the table keeps
    // its selection by row id and its scroll position either way).
    template <class Rows>
    void replaceRows(Rows &rows, Rows next) {
        if (next == rows) return;
        if (next.size() != rows.size()) {
            beginResetModel();
            rows = std::move(next);
            endResetModel();
            return;
        }
        rows = std::move(next);
        emit dataChanged(index(0, 0), index(int(rows.size()) - 1, columnCount() - 1));
    }
};
