#include "ui/pages/walletparts/BalanceRow.h"

#include "core/formats/BitcoinFormatting.h"
#include "ui/widgets/containers/VeskEndValueLayout.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"

BalanceRow::BalanceRow(const QString &label, double amount, bool loading, QWidget *parent) : QWidget(parent) {
    auto *words = VeskText::secondary13(label);
    amount_ = VeskText::secondary13(formatBitcoin(amount));
    // Heard as it reads: the amount with its row's words.
    amount_->setAccessibleWords(label);
    skeleton_ = new VeskSkeletonizer(amount_, QStringLiteral("Waiting for sidechain to boot..."), loading);
    // The amount keeps its unit on its line: where the row is too narrow
    // for both (Yssel's figures at 200 %), it goes below its label whole.
    new VeskEndValueLayout(words, skeleton_, 12, 2, this);
}

void BalanceRow::setAmount(double amount) { amount_->setText(formatBitcoin(amount)); }

void BalanceRow::setLoading(bool loading) {
    if (skeleton_->isSkeletonEnabled() != loading) skeleton_->setSkeletonEnabled(loading);
}

QString BalanceRow::amountText() const { return amount_->text(); }
