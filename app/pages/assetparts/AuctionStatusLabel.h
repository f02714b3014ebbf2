#pragma once

#include "ui/widgets/components/VeskStatusDot.h"
#include "ui/widgets/containers/VeskTableCell.h"

#include <QWidget>

class VeskTextView;

// The tone of an auction's status text: "active" success, "upcoming" info,
// any other word neutral (case ignored).
VeskStatusTone auctionStatusTone(const QString &status);

// The text a status cell is measured and copied by: an em space and a blank
// ahead of the status leave room for the dot the cell draws.
QString auctionStatusCellValue(const QString &status);

// A table cell that draws what AuctionStatusLabel shows; measured by
// auctionStatusCellValue, copied as the bare status.
VeskTableCell auctionStatusCell(const QString &status);

// A status dot in the status's tone, 8 px, then the status text.
class AuctionStatusLabel : public QWidget {
    Q_OBJECT
public:
    explicit AuctionStatusLabel(const QString &status, QWidget *parent = nullptr);
    void setStatus(const QString &status);
    QString status() const;

private:
    VeskStatusDot *dot_;
    VeskTextView *text_;
};
