/*
 * Lays out a label and an amount side by side; the amount starts as a formatted zero and is
 * rewritten through setAmount.
 */
#include "ui/pages/parentchain/FeeRow.h"

#include "core/formats/BitcoinFormatting.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>

FeeRow::FeeRow(const QString &label, QWidget *parent) : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(VeskText::secondary13(label), 1);
    VeskTextOptions o;
    o.monospace = true;
    o.align = Qt::AlignRight;
    amount_ = VeskText::primary13(formatBitcoin(0.0), o);
    amount_->setObjectName(QStringLiteral("feeRowAmount"));
    // The amount is a text of its own, so it carries the label as its name for assistive
    // technology.
    amount_->setAccessibleName(label);
    row->addWidget(amount_, 0);
}

void FeeRow::setAmount(double amount) { amount_->setText(formatBitcoin(amount)); }

QString FeeRow::amountText() const { return amount_->text(); }
