#include "ui/pages/bmm/BmmCurrentSlot.h"

#include "ui/pages/bmm/BMMViewModel.h"
#include "ui/widgets/components/VeskStat.h"
#include "ui/widgets/components/VeskStatusPill.h"
#include "ui/widgets/containers/VeskFlowLayout.h"
#include "ui/widgets/core/VeskText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace bmm_rules;

namespace {

// The left part: it takes the width the figures leave, but never less than
// its title row on one line, and while the figures could wrap, not less than
// half the row for its hint; so at a large text size the figures wrap before
// the title breaks or the hint runs a word or two a line.
class SlotText : public QWidget {
public:
    SlotText(QHBoxLayout *titleRow, QWidget *hint, QWidget *stats) : titleRow_(titleRow), hint_(hint), stats_(stats) {}

    QSize minimumSizeHint() const override {
        QSize least = QWidget::minimumSizeHint();
        const int title = titleRow_->sizeHint().width();
        int want = title;
        const QWidget *row = parentWidget();
        if (row && hint_->isVisibleTo(this)) {
            const int half = (row->width() - kGap) / 2;
            const int beside = row->width() - kGap - stats_->minimumSizeHint().width();
            want = qMax(title, std::min({hint_->sizeHint().width(), half, beside}));
        }
        least.setWidth(qMax(least.width(), want));
        return least;
    }

    static constexpr int kGap = 16;

private:
    QHBoxLayout *titleRow_;
    QWidget *hint_;
    QWidget *stats_;
};

} // namespace

BmmCurrentSlot::BmmCurrentSlot(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bmmCurrentSlot"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(SlotText::kGap);

    auto *stats = new QWidget;
    titleRow_ = new QHBoxLayout;
    hint_ = VeskText::secondary13(QString());
    left_ = new SlotText(titleRow_, hint_, stats);
    auto *left = new QVBoxLayout(left_);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(6);
    titleRow_->setSpacing(12);
    VeskTextOptions bold;
    bold.bold = true;
    titleRow_->addWidget(VeskText::primary15(QStringLiteral("Current slot"), bold), 0, Qt::AlignVCenter);
    titleRow_->addStretch(1);
    left->addLayout(titleRow_);
    hint_->setObjectName(QStringLiteral("bmmSlotHint"));
    left->addWidget(hint_);
    left->addStretch(1);
    row->addWidget(left_, 1);

    auto *flow = new VeskFlowLayout(40, 8, stats);
    worth_ = stat(flow, QStringLiteral("Block worth"), QStringLiteral("bmmBlockWorth"));
    yourBid_ = stat(flow, QStringLiteral("Your bid"), QStringLiteral("bmmYourBid"));
    profit_ = stat(flow, QStringLiteral("Profit if won"), QStringLiteral("bmmProfitIfWon"));
    ready_ = stat(flow, QStringLiteral("Sidechain block ready"), QStringLiteral("bmmBlockReady"));
    row->addWidget(stats, 0, Qt::AlignTop | Qt::AlignRight);
}

void BmmCurrentSlot::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The left part's least width follows the row's.
    left_->updateGeometry();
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
    if (hint_->isVisibleTo(this) != !hint.isEmpty()) {
        hint_->setVisible(!hint.isEmpty());
        left_->updateGeometry();
    }
    worth_->setText(satsLabel(model.blockWorthSats()));
    const auto live = model.liveBid();
    yourBid_->setText(live ? satsLabel(live->bid_sats()) : QStringLiteral("\u2014"));
    profit_->setText(satsLabel(model.profitIfWon()));
    ready_->setText(model.currentCriticalHash());
}
