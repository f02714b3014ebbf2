#pragma once

#include "ui/widgets/containers/VeskTableModel.h"

#include <QStringList>
#include <functional>

// Rows of texts for the debug window's tables, keyed by their first column.
// setRows() keeps the model and signals only a change.
class StringTableModel : public VeskTableModel {
    Q_OBJECT
public:
    using Decorate = std::function<void(int row, int column, VeskTableCell &cell)>;

    StringTableModel(QStringList headers, QObject *parent = nullptr);

    void setRows(QList<QStringList> rows);
    const QList<QStringList> &rows() const { return rows_; }
    // Adds what plain text cannot say (a status dot).
    void setDecorate(Decorate decorate) { decorate_ = std::move(decorate); }

    QList<VeskTableHeaderCell> headers() const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;

private:
    QStringList headers_;
    QList<QStringList> rows_;
    Decorate decorate_;
};
