#include "ui/pages/walletparts/BalanceRow.h"

#include "core/formats/BitcoinFormatting.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"

#include <QHBoxLayout>

BalanceRow::BalanceRow(const QString &label, double amount, bool loading, QWidget *parent) : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(VeskText::secondary13(label), 1);
    amount_ = VeskText::secondary13(formatBitcoin(amount));
    // Heard as it reads: the amount with its row's words.
    amount_->setAccessibleWords(label);
    skeleton_ = new VeskSkeletonizer(amount_, QStringLiteral("Waiting for sidechain to boot..."), loading);
    row->addWidget(skeleton_, 0);
}

void BalanceRow::setAmount(double amount) { amount_->setText(formatBitcoin(amount)); }

void BalanceRow::setLoading(bool loading) {
    if (skeleton_->isSkeletonEnabled() != loading) skeleton_->setSkeletonEnabled(loading);
}

QString BalanceRow::amountText() const { return amount_->text(); }
