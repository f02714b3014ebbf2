/*
 * Builds the deposit and withdraw cards into one scrolled content widget and lets the withdraw
 * card fit itself to this view.
 */
#include "ui/pages/parentchain/TransferTab.h"

#include "ui/pages/parentchain/DepositTab.h"
#include "ui/pages/parentchain/WithdrawTab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TransferTab::TransferTab(QWidget *parent) : VeskScrollArea(parent) {
    setObjectName(QStringLiteral("transferTab"));
    deposit_ = new DepositTab;
    withdraw_ = new WithdrawTab;
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(deposit_, 1, Qt::AlignTop);
    row->addWidget(withdraw_, 1, Qt::AlignTop);
    col->addLayout(row);
    // The stretch takes the spare height, so the cards stay at the top of a tall page.
    col->addStretch(1);
    setWidgetResizable(true);
    setContent(content);
    withdraw_->fitInto(this);
}
