#pragma once

#include "core/classes/BaseViewModel.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class ClientSettings;
class Logger;
class NotificationSink;
class RidovuviProvider;
class RidovuviRPC;
class Timer;

// The AMM swap form: the two assets, the amount paid, the estimate and the
// quote from the node's pool price, the slippage choice and the swap call.
// Inside the page the empty identifier is the native coin; on the wire it is
// "btc". Price answers are numbered and only the newest request's answer is
// applied; typing asks after a pause, asset changes ask at once.
class AmmSwapViewModel : public BaseViewModel {
    Q_OBJECT
public:
    static constexpr int kTypingPauseMs = 250;
    static constexpr int kPriceLimitMs = kDefaultCallLimitMs;
    // A swap makes a transaction on the node.
    static constexpr int kSwapLimitMs = 60'000;
    static constexpr std::array<double, 4> kSlippageChoices = {0.1, 0.5, 1.0, 2.0};
    static constexpr const char *kNoPoolText = "No liquidity pool exists for this pair";

    struct AssetOption {
        QString value;
        QString label;
        bool operator==(const AssetOption &) const = default;
    };

    explicit AmmSwapViewModel(QObject *parent = nullptr);

    // The native coin first, then every registered asset in registry order.
    std::vector<AssetOption> assetOptions() const;
    // The ticker symbol for the native coin, else the asset's name or the
    // first 8 characters of its hash.
    QString assetLabel(const QString &asset) const;

    const QString &assetSpend() const { return assetSpend_; }
    const QString &assetReceive() const { return assetReceive_; }
    void setAssetSpend(const std::optional<QString> &asset);
    void setAssetReceive(const std::optional<QString> &asset);
    void swapAssets();

    const QString &amountText() const { return amountText_; }
    // Every edit of the amount; the price is asked once typing pauses.
    void setAmountText(const QString &text);
    const QString &receiveText() const { return receiveText_; }

    const std::optional<QString> &rateText() const { return rateText_; }
    const std::optional<QString> &swapError() const { return swapError_; }
    bool isSwapping() const { return isSwapping_; }
    double slippage() const { return slippage_; }
    void setSlippage(double percent);
    // The index in kSlippageChoices equal to the slippage, or nothing.
    std::optional<int> slippageChoice() const;

    bool canSwap() const;
    std::optional<qint64> feeEstimate() const;
    std::optional<qint64> minimumReceived() const;

    QCoro::Task<void> updatePrice();
    QCoro::Task<void> executeSwap();
    QCoro::Task<void> loadSlippage();
    // The newest price request has not been answered yet.
    bool isQuoting() const { return answeredRequest_ != priceRequest_; }

    void dispose() override;

private:
    void askSoon();
    // The assets changed: asks for the new pair's price.
    void pairChanged();
    void askNow();
    void notifyUser(const QString &message);

    const std::shared_ptr<RidovuviRPC> rpc_;
    const std::shared_ptr<RidovuviProvider> provider_;
    // Optional until the notification provider is registered everywhere: the
    // message then goes to the log.
    const std::shared_ptr<NotificationSink> notifications_;
    const std::shared_ptr<ClientSettings> settings_;
    const std::shared_ptr<Logger> log_;

    QString assetSpend_;
    QString assetReceive_;
    QString amountText_;
    QString receiveText_;
    std::optional<QString> rateText_;
    std::optional<QString> swapError_;
    bool isSwapping_ = false;
    double slippage_ = 0.5;
    int priceRequest_ = 0;
    int answeredRequest_ = 0;
    Timer *typingPause_;
};
