#include "ui/pages/bmm/BmmCurrentSlot.h"

#include "ui/pages/bmm/BMMViewModel.h"
#include "ui/widgets/components/VeskStat.h"
#include "ui/widgets/components/VeskStatusPill.h"
#include "ui/widgets/containers/VeskFlowLayout.h"
#include "ui/widgets/core/VeskText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace bmm_rules;

BmmCurrentSlot::BmmCurrentSlot(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bmmCurrentSlot"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    titleRow_ = new QHBoxLayout;
    titleRow_->setSpacing(12);
    VeskTextOptions bold;
    bold.bold = true;
    titleRow_->addWidget(VeskText::primary15(QStringLiteral("Current slot"), bold), 0, Qt::AlignVCenter);
    titleRow_->addStretch(1);
    left->addLayout(titleRow_);
    hint_ = VeskText::secondary13(QString());
    hint_->setObjectName(QStringLiteral("bmmSlotHint"));
    left->addWidget(hint_);
    left->addStretch(1);
    row->addLayout(left, 1);

    auto *stats = new QWidget;
    auto *flow = new VeskFlowLayout(40, 8, stats);
    worth_ = stat(flow, QStringLiteral("Block worth"), QStringLiteral("bmmBlockWorth"));
    yourBid_ = stat(flow, QStringLiteral("Your bid"), QStringLiteral("bmmYourBid"));
    profit_ = stat(flow, QStringLiteral("Profit if won"), QStringLiteral("bmmProfitIfWon"));
    ready_ = stat(flow, QStringLiteral("Sidechain block ready"), QStringLiteral("bmmBlockReady"));
    row->addWidget(stats, 0, Qt::AlignTop | Qt::AlignRight);
}

VeskTextView *BmmCurrentSlot::stat(QLayout *into, const QString &label, const QString &name) {
    auto *figure = new VeskStat(label, QString());
    figure->valueView()->setObjectName(name);
    into->addWidget(figure);
    return figure->valueView();
}

void BmmCurrentSlot::refresh(const BMMViewModel &model) {
    const BmmStatus status = model.slotStatus();
    if (!pill_ || status != status_) {
        // The pill is a small value view: a new status gets a new pill.
        status_ = status;
        if (pill_) {
            titleRow_->removeWidget(pill_);
            pill_->hide();
            pill_->deleteLater();
        }
        pill_ = new VeskStatusPill(status.text, status.tone);
        pill_->setObjectName(QStringLiteral("bmmSlotStatus"));
        // Short and the point of the row: the figures beside it wrap first.
        pill_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        titleRow_->insertWidget(1, pill_, 0, Qt::AlignVCenter);
    }
    const QString hint = model.slotHint();
    hint_->setText(hint);
    hint_->setVisible(!hint.isEmpty());
    worth_->setText(satsLabel(model.blockWorthSats()));
    const auto live = model.liveBid();
    yourBid_->setText(live ? satsLabel(live->bid_sats()) : QStringLiteral("\u2014"));
    profit_->setText(satsLabel(model.profitIfWon()));
    ready_->setText(model.currentCriticalHash());
}
