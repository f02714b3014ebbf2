#pragma once

#include "ui/widgets/core/VeskConnectionGuard.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class FundingWalletBalances;
class PollLoop;
class WalletReaderProvider;

// The dropdown that picks the wallet paying for something (the BMM bids):
// the wallets that can fund a payment, each with its avatar, name and, in
// the open menu, its confirmed balance. The balances are fetched when the
// picker is first shown, every 15 s and at once when the set of funding
// wallets changes. With no funding wallet it takes no space.
class WalletPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 15'000;

    WalletPicker(std::optional<QString> selectedId, std::function<void(const QString &)> onChanged,
                 QWidget *parent = nullptr);
    ~WalletPicker() override;

    void setSelectedId(std::optional<QString> id);
    VeskDropdownButton<QString> *dropdown() const { return dropdown_; }
    FundingWalletBalances *balances() const { return balances_.get(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void onWalletsChanged();
    void reload();
    QWidget *entryView(const QString &walletId, bool withBalance) const;

    const std::shared_ptr<WalletReaderProvider> reader_;
    std::shared_ptr<FundingWalletBalances> balances_;
    std::function<void(const QString &)> onChanged_;
    std::optional<QString> selectedId_;
    VeskDropdownButton<QString> *dropdown_ = nullptr;
    PollLoop *poll_ = nullptr;
    QString walletIdKey_;
    bool started_ = false;
    VeskConnectionGuard guard_; // last member: destroyed first
};
