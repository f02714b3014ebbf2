#pragma once

#include "app/pages/amm/AmmSwapViewModel.h"
#include "ui/viewmodels/TabPage.h"

#include <QWidget>

class VeskButton;
class VeskCard;
class VeskCollapsible;
class VeskDetailGroup;
class VeskDetailLine;
class VeskIconBoxButton;
class VeskSegments;
class VeskTextField;
template <class T>
class VeskDropdownButton;

// The AMM tab: one "Swap" card (at most 480 px wide) with the paid and the
// received side, the direction button, the quote, the slippage choice and
// the Swap button. Built once; each render writes the model's values into
// the same widgets, so focus and the typed amount survive every update.
class AmmTabPage : public TabPage<AmmSwapViewModel> {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 480;

    explicit AmmTabPage(QWidget *parent = nullptr);

    VeskCard *card() const { return card_; }
    VeskDropdownButton<QString> *spendAsset() const { return spendAsset_; }
    VeskDropdownButton<QString> *receiveAsset() const { return receiveAsset_; }
    VeskTextField *amount() const { return amount_; }
    VeskTextField *receive() const { return receive_; }
    VeskIconBoxButton *direction() const { return direction_; }
    VeskDetailGroup *quote() const { return quote_; }
    VeskDetailLine *rateLine() const { return rate_; }
    VeskDetailLine *feeLine() const { return fee_; }
    VeskDetailLine *minimumLine() const { return minimum_; }
    VeskCollapsible *advanced() const { return advanced_; }
    VeskSegments *slippage() const { return slippage_; }
    VeskButton *swapButton() const { return swap_; }

private:
    QWidget *build(AmmSwapViewModel &model);
    void refresh(AmmSwapViewModel &model);

    VeskCard *card_ = nullptr;
    VeskDropdownButton<QString> *spendAsset_ = nullptr;
    VeskDropdownButton<QString> *receiveAsset_ = nullptr;
    VeskTextField *amount_ = nullptr;
    VeskTextField *receive_ = nullptr;
    VeskIconBoxButton *direction_ = nullptr;
    VeskDetailGroup *quote_ = nullptr;
    VeskDetailLine *rate_ = nullptr;
    VeskDetailLine *fee_ = nullptr;
    VeskDetailLine *minimum_ = nullptr;
    VeskCollapsible *advanced_ = nullptr;
    VeskSegments *slippage_ = nullptr;
    VeskButton *swap_ = nullptr;
    std::vector<AmmSwapViewModel::AssetOption> shownOptions_;
};
