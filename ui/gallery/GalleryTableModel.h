/*
 * Declares a table model that owns its rows and can reorder them in place, with no outside source
 * of data.
 */
#pragma once

#include "ui/widgets/containers/VeskTableModel.h"

#include <QDateTime>
#include <vector>

// Block rows for the gallery's table: height, hash, transactions, time.
class GalleryTableModel : public VeskTableModel {
    Q_OBJECT
public:
    explicit GalleryTableModel(QObject *parent = nullptr);

    QList<VeskTableHeaderCell> headers() const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;
    bool hasContextMenu() const override { return true; }
    QList<VeskMenuEntity *> contextMenuItems(const QString &rowId) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    struct Block {
        int height;
        QString hash;
        int txs;
        QDateTime time;
    };
    // The current display order: sort() rearranges this vector itself, so an index into it is a
    // row number of the table.
    std::vector<Block> rows_;
};
