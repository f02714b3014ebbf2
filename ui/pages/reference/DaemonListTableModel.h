#pragma once

#include "ui/pages/reference/DaemonListViewModel.h"
#include "ui/widgets/containers/VeskTableModel.h"

// The rows the reference page's table shows: the view model's daemons whose
// name holds the filter text. setRows() keeps the model's identity (the table
// keeps its selection by row id and its scroll position) and tells the table
// only what changed.
class DaemonListTableModel : public VeskTableModel {
    Q_OBJECT
public:
    using VeskTableModel::VeskTableModel;

    void setRows(QList<DaemonListViewModel::Row> rows);
    const QList<DaemonListViewModel::Row> &shownRows() const { return rows_; }

    QList<VeskTableHeaderCell> headers() const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;

private:
    QList<DaemonListViewModel::Row> rows_;
};
