#pragma once

#include "ui/pages/walletparts/OverviewTabViewModel.h"
#include "ui/viewmodels/ViewModelBuilder.h"
#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QWidget>

class BalanceRow;
class FormatterProvider;
class VeskCard;
class VeskSkeletonizer;
class VeskTextView;

// The dashboard's "Balance" card: the total in large text, then what is
// available and what is pending; skeletons until the balance has loaded.
class SidechainBalanceCard : public QWidget {
    Q_OBJECT
public:
    explicit SidechainBalanceCard(QWidget *parent = nullptr);

    OverviewTabViewModel &model() const { return builder_->model(); }
    VeskCard *card() const { return card_; }
    VeskTextView *total() const { return total_; }
    VeskSkeletonizer *totalSkeleton() const { return totalSkeleton_; }
    BalanceRow *available() const { return available_; }
    BalanceRow *pending() const { return pending_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *build();
    void refresh(OverviewTabViewModel &model);
    // The largest step of the figure's size that shows the whole amount.
    void fitTotal();

    const std::shared_ptr<FormatterProvider> formatter_;
    ViewModelBuilder<OverviewTabViewModel> *builder_ = nullptr;
    VeskCard *card_ = nullptr;
    VeskTextView *total_ = nullptr;
    VeskSkeletonizer *totalSkeleton_ = nullptr;
    BalanceRow *available_ = nullptr;
    BalanceRow *pending_ = nullptr;
    VeskConnectionGuard guard_; // last member: destroyed first
};
