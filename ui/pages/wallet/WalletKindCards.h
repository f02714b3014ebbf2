#pragma once

#include "ui/pages/wallet/VeskCreateWalletViewModel.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>

class QVBoxLayout;
class VeskRovingFocus;
class VeskTappable;

// One wallet-kind card: a radio circle, the kind's title (bold) and its
// description, in a rounded border (1.5 px in the primary colour with a
// filled dot when selected, else 1 px).
class WalletKindCard : public VeskWidget {
    Q_OBJECT
public:
    explicit WalletKindCard(InitialWalletProvider kind, QWidget *parent = nullptr);
    InitialWalletProvider kind() const { return kind_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    InitialWalletProvider kind_;
    bool selected_ = false;
};

// "WALLET TYPE" and a card per offered kind, in their order; nothing at all
// when a single kind is offered. Tapping a card (or Space or Enter on it)
// selects its kind. As a stock radio group the cards are one Tab stop, the
// chosen card, and the arrows choose the next or previous kind.
class WalletKindCards : public QWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    using OnSelect = std::function<void(InitialWalletProvider)>;
    explicit WalletKindCards(OnSelect onSelect, QWidget *parent = nullptr);

    // Rebuilds the cards only when the offered kinds changed.
    void refresh(const QList<InitialWalletProvider> &available, InitialWalletProvider selected);
    QList<WalletKindCard *> cards() const;

    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QString accessibleText() const override { return QStringLiteral("Wallet type"); }

private:
    OnSelect onSelect_;
    QVBoxLayout *column_;
    QList<InitialWalletProvider> shown_;
    QList<VeskTappable *> taps_;
    VeskRovingFocus *radios_;
    bool built_ = false;
};
