/*
 * Loads the node's block information, balances and wealth, and turns them into titled sections of
 * label and value. fetch() awaits the calls one after another and returns a function that stores
 * the results together, so a failed load leaves the earlier values as they were. sections()
 * formats whatever is stored at that moment, with placeholders before the first result.
 */
#include "ui/pages/debug/SidechainInfoViewModel.h"

#include "core/formats/TextCut.h"
#include "core/formats/Ticker.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/debug/DebugCalls.h"

#include <cmath>

namespace {
// A missing value counts as zero: 1.5 gives "1.50000000" and the ticker's symbol, no value
// "0.00000000" and the symbol.
QString coins(std::optional<double> value) {
    return QString::number(value.value_or(0.0), 'f', 8) + QLatin1Char(' ') + activeTicker().symbol;
}
} // namespace

SidechainInfoViewModel::SidechainInfoViewModel(QString sidechain, QObject *parent)
    : AutoRefreshViewModel(kAutoRefreshMs, parent), rpc_(locator().get<SidechainRPC>()),
      sidechain_(std::move(sidechain)) {}

QCoro::Task<std::function<void()>> SidechainInfoViewModel::fetch() {
    // A copy of its own keeps the RPC object alive across the awaits, even if the view model goes
    // away meanwhile.
    const std::shared_ptr<SidechainRPC> rpc = rpc_;
    const auto getInfo = [&] { return rpc->getBlockchainInfo(); };
    BlockchainInfo info = co_await withTimeLimit(kDebugCallLimitMs, QStringLiteral("getBlockchainInfo"), getInfo);
    const auto getBalance = [&] { return rpc->balance(); };
    const std::pair<double, double> balance =
        co_await withTimeLimit(kDebugCallLimitMs, QStringLiteral("balance"), getBalance);
    std::optional<double> wealth;
    // Wealth is optional: a failure here is swallowed, while one in the two calls above ends the
    // whole load.
    try {
        const auto getWealth = [&] { return rpc->callRAW(QStringLiteral("sidechain_wealth"), std::nullopt); };
        const auto answer = co_await withTimeLimit(kDebugCallLimitMs, QStringLiteral("sidechain_wealth"), getWealth);
        // The answer counts hundred-millionths of a coin: 250000000 becomes 2.5.
        if (answer && answer->is_number_integer()) wealth = double(answer->get<qint64>()) / 100'000'000.0;
    } catch (...) {
        // Without an integer answer the row is left out.
    }
    co_return [this, info = std::move(info), balance, wealth] {
        info_ = info;
        confirmed_ = balance.first;
        unconfirmed_ = balance.second;
        wealth_ = wealth;
    };
}

// A hash of 64 characters becomes 10 + 3 + 10 = 23.
QString SidechainInfoViewModel::truncateHash(const QString &hash) {
    if (hash.size() <= 20) return hash;
    return cutTextMiddle(hash, 10, u"...");
}

QList<SidechainInfoViewModel::Section> SidechainInfoViewModel::sections() const {
    // The argument is evaluated before the lambda checks info_, so callers guard the access
    // themselves and pass a 0 that is not shown.
    const auto loadingOr = [&](qint64 value) { return info_ ? QString::number(value) : QStringLiteral("Loading..."); };
    // As the node's block information reports them.
    const QString network = info_ ? info_->chain : QStringLiteral("Unknown");
    // Rounded to the nearest whole percent: 0.996 gives 100, 0.994 gives 99.
    const int progress = int(std::lround(100.0 * (info_ ? info_->verificationprogress : 0.0)));
    // "Connected" is read from the RPC object at each call, not from the last load.
    Section general{
        QStringLiteral("General Info"),
        {{QStringLiteral("Sidechain"), sidechain_},
         {QStringLiteral("Network"), network},
         {QStringLiteral("Connected"), rpc_->state().connected ? QStringLiteral("Yes") : QStringLiteral("No")}}};
    Section chain{QStringLiteral("Blockchain Info"),
                  {{QStringLiteral("Current Block Height"), loadingOr(info_ ? info_->blocks : 0)},
                   {QStringLiteral("Headers"), loadingOr(info_ ? info_->headers : 0)},
                   {QStringLiteral("Best Block Hash"), info_ ? truncateHash(info_->bestblockhash) : QString()},
                   {QStringLiteral("Sync Progress"), QString::number(progress) + QLatin1Char('%')}}};
    Section wallet{QStringLiteral("Wallet Info"),
                   {{QStringLiteral("Confirmed Balance"), coins(confirmed_)},
                    {QStringLiteral("Unconfirmed Balance"), coins(unconfirmed_)},
                    {QStringLiteral("Total Balance"), coins(confirmed_.value_or(0) + unconfirmed_.value_or(0))}}};
    if (wealth_) wallet.entries.append({QStringLiteral("Total Sidechain Wealth"), coins(wealth_)});
    return {general, chain, wallet};
}
