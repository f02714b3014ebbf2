/*
 * Keeps the state of a swap form: two assets, the amount, the estimated receipt, the slippage and
 * the last swap error. Typing starts a pause timer while choosing an asset asks at once; both end
 * in updatePrice(), whose numbered requests let only the newest answer change the form.
 * executeSwap() runs one swap at a time and asks for a new price after a success. The member
 * coroutines hold a QPointer across their wait and touch the object afterwards only if it still
 * exists and is not disposed.
 */
#include "app/pages/amm/AmmSwapViewModel.h"

#include "app/pages/amm/AmmQuote.h"
#include "app/providers/RidovuviProvider.h"
#include "app/settings/SlippageToleranceSetting.h"
#include "core/formats/Ticker.h"
#include "core/interfaces/NotificationSink.h"
#include "core/interfaces/RidovuviRPC.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/settings/ClientSettings.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

namespace {

// The node names the native coin "btc".
QString onWire(const QString &asset) { return asset.isEmpty() ? QStringLiteral("btc") : asset; }

// A free function with its own share of the settings, so the write does not depend on the view
// model staying alive.
QCoro::Task<void> storeSlippage(std::shared_ptr<ClientSettings> settings, double percent) {
    co_await settings->setValue(SlippageToleranceSetting(percent));
}

} // namespace

AmmSwapViewModel::AmmSwapViewModel(QObject *parent)
    : BaseViewModel(parent), rpc_(locator().get<RidovuviRPC>()), provider_(locator().get<RidovuviProvider>()),
      notifications_(locator().maybeGet<NotificationSink>()), settings_(locator().get<ClientSettings>()),
      log_(Logger::fromLocator()), typingPause_(new Timer(this)) {
    // Single-shot, so one pause in typing leads to one request and not to a repeating one.
    typingPause_->setSingleShot(true);
    typingPause_->setInterval(kTypingPauseMs);
    connect(typingPause_, &Timer::timeout, this, &AmmSwapViewModel::askNow);
    // The dropdowns follow the registry.
    connect(provider_.get(), &ChangeNotifier::changed, this, &AmmSwapViewModel::notifyListeners);
    // Neither task is awaited: the constructor returns before the registry entries and the stored
    // slippage have arrived, and loadSlippage() notifies the listeners once it is done.
    detach(provider_->fetch(), QStringLiteral("RidovuviProvider.fetch"));
    detach(loadSlippage(), QStringLiteral("AmmSwapViewModel.loadSlippage"));
}

std::vector<AmmSwapViewModel::AssetOption> AmmSwapViewModel::assetOptions() const {
    std::vector<AssetOption> out;
    out.reserve(provider_->entries().size() + 1);
    // An empty string stands for the native coin throughout this class; onWire() translates it for
    // the requests.
    out.push_back({QString(), activeTicker().symbol + QStringLiteral(" (Native)")});
    for (const VelmoraEntry &e : provider_->entries())
        out.push_back({e.hash, e.plaintextName.value_or(e.hash.left(12))});
    return out;
}

// An asset without a name, or one not in the registry, shows the first 8 characters of its hash;
// the dropdown entries show 12.
QString AmmSwapViewModel::assetLabel(const QString &asset) const {
    if (asset.isEmpty()) return activeTicker().symbol;
    for (const VelmoraEntry &e : provider_->entries())
        if (e.hash == asset) return e.plaintextName.value_or(asset.left(8));
    return asset.left(8);
}

void AmmSwapViewModel::pairChanged() {
    // A refused swap spoke of the pair it was for ("no pool"): it is not
    // true of another.
    swapError_.reset();
    askNow();
}

void AmmSwapViewModel::setAssetSpend(const std::optional<QString> &asset) {
    if (!asset) return;
    // Compared before the assignment overwrites the old value. Choosing the same asset again still
    // refreshes the price but leaves a swap error standing.
    const bool changed = *asset != assetSpend_;
    assetSpend_ = *asset;
    if (changed) pairChanged();
    else askNow();
    notifyListeners();
}

void AmmSwapViewModel::setAssetReceive(const std::optional<QString> &asset) {
    if (!asset) return;
    const bool changed = *asset != assetReceive_;
    assetReceive_ = *asset;
    if (changed) pairChanged();
    else askNow();
    notifyListeners();
}

void AmmSwapViewModel::swapAssets() {
    std::swap(assetSpend_, assetReceive_);
    // The old estimate becomes the amount to spend: 100 for 250 turns into 250 for 100, and the
    // 100 stands until the new quote replaces it.
    std::swap(amountText_, receiveText_);
    // With the same asset on both sides the exchange leaves the pair as it was, so the error is
    // kept.
    if (assetSpend_ != assetReceive_) pairChanged();
    else askNow();
    notifyListeners();
}

void AmmSwapViewModel::setAmountText(const QString &text) {
    if (text == amountText_) return;
    amountText_ = text;
    askSoon();
    notifyListeners();
}

void AmmSwapViewModel::askSoon() { typingPause_->start(); }

void AmmSwapViewModel::askNow() {
    // A pause still running would only repeat the request made here.
    typingPause_->stop();
    detach(updatePrice(), QStringLiteral("AmmSwapViewModel.updatePrice"));
}

void AmmSwapViewModel::setSlippage(double percent) {
    // Takes effect at once for minimumReceived(), while the setting is stored in the background.
    slippage_ = percent;
    detach(storeSlippage(settings_, percent), QStringLiteral("AmmSwapViewModel.setSlippage"));
    notifyListeners();
}

std::optional<int> AmmSwapViewModel::slippageChoice() const {
    // The doubles are compared exactly, so a percentage that equals none of the choices gives
    // nothing.
    for (size_t i = 0; i < kSlippageChoices.size(); ++i)
        if (kSlippageChoices[i] == slippage_) return int(i);
    return std::nullopt;
}

bool AmmSwapViewModel::canSwap() const {
    if (assetSpend_ == assetReceive_) return false;
    return amm_quote::positiveAmount(amountText_).has_value();
}

std::optional<qint64> AmmSwapViewModel::feeEstimate() const { return amm_quote::feeEstimate(amountText_); }

std::optional<qint64> AmmSwapViewModel::minimumReceived() const {
    return amm_quote::minimumReceived(receiveText_, slippage_);
}

QCoro::Task<void> AmmSwapViewModel::updatePrice() {
    // A later request (or a swap that cleared the form) makes this one's
    // answer stale, however late it comes.
    const int request = ++priceRequest_;
    // Checked after the request number was raised, so an earlier answer still under way cannot
    // bring a quote back.
    if (assetSpend_ == assetReceive_) {
        answeredRequest_ = request;
        rateText_.reset();
        receiveText_.clear();
        notifyListeners();
        co_return;
    }
    QPointer<AmmSwapViewModel> self(this);
    // The request works on copies and its own share of the RPC object, so it needs nothing from
    // this object while it waits.
    const auto rpc = rpc_;
    const QString base = onWire(assetSpend_);
    const QString quote = onWire(assetReceive_);
    amm_quote::PriceReading reading;
    try {
        const auto ask = [rpc, base, quote] { return rpc->getAmmPrice(base, quote); };
        const std::optional<nlohmann::ordered_json> answer =
            co_await withTimeLimit(kPriceLimitMs, QStringLiteral("GetAmmPrice"), ask);
        reading = amm_quote::readPrice(answer);
    } catch (...) {
        // A failed or malformed answer only hides the quote.
    }
    // The pointer must be tested before it is used. If request 2 starts while request 1 is
    // waiting, priceRequest_ is 2 and the answer to 1 is dropped here.
    if (!self || self->isDisposed() || request != self->priceRequest_) co_return;
    AmmSwapViewModel &m = *self;
    m.answeredRequest_ = request;
    using Kind = amm_quote::PriceReading::Kind;
    switch (reading.kind) {
    case Kind::noPool:
        m.rateText_ = QString::fromLatin1(kNoPoolText);
        m.receiveText_.clear();
        break;
    case Kind::keep: break;
    case Kind::failed:
        m.rateText_.reset();
        m.receiveText_.clear();
        break;
    case Kind::rate: {
        // Read now and not when the request began, so digits typed during the wait count.
        const std::optional<qint64> amount = amm_quote::positiveAmount(m.amountText_);
        const std::optional<qint64> estimate = amount ? amm_quote::estimate(*amount, reading) : std::nullopt;
        // The amount is valid but its estimate does not fit 64 bits, so the rate is hidden along
        // with it.
        if (amount && !estimate) {
            m.rateText_.reset();
            m.receiveText_.clear();
            break;
        }
        m.rateText_ = amm_quote::rateLine(m.assetLabel(m.assetSpend_), reading.rate(), m.assetLabel(m.assetReceive_));
        if (estimate) m.receiveText_ = QString::number(*estimate);
        break;
    }
    }
    m.notifyListeners();
}

QCoro::Task<void> AmmSwapViewModel::executeSwap() {
    const std::optional<qint64> amount = amm_quote::positiveAmount(amountText_);
    // isSwapping_ is set before the first wait, so a second call during a running swap returns
    // here.
    if (isSwapping_ || !amount || assetSpend_ == assetReceive_) co_return;
    swapError_.reset();
    isSwapping_ = true;
    notifyListeners();
    QPointer<AmmSwapViewModel> self(this);
    const auto rpc = rpc_;
    // The pair is fixed at the start because the user may choose another during the wait; the
    // message must name the asset that was bought.
    const QString spendAsset = assetSpend_;
    const QString spend = onWire(spendAsset);
    const QString receiveAsset = assetReceive_;
    const QString receive = onWire(receiveAsset);
    std::optional<qint64> received;
    std::optional<QString> failure;
    try {
        const auto swap = [rpc, amount, spend, receive] { return rpc->ammSwap(*amount, spend, receive); };
        received = co_await withTimeLimit(kSwapLimitMs, QStringLiteral("AmmSwap"), swap);
    } catch (...) {
        failure = extractConnectException(std::current_exception());
    }
    if (!self || self->isDisposed()) co_return;
    AmmSwapViewModel &m = *self;
    if (received) {
        m.notifyUser(QStringLiteral("Received ") + QString::number(*received) + QLatin1Char(' ') +
                     m.assetLabel(receiveAsset));
        m.amountText_.clear();
        m.receiveText_.clear();
        // Raises the request number too, so a quote still under way for the spent amount cannot
        // refill the cleared form.
        m.askNow();
    } else if (m.assetSpend_ == spendAsset && m.assetReceive_ == receiveAsset) {
        // Only while the pair it was for is still chosen.
        m.swapError_ = failure;
    }
    // Reached after success and failure alike, since the catch above lets no exception past;
    // otherwise the form would stay locked.
    m.isSwapping_ = false;
    m.notifyListeners();
}

QCoro::Task<void> AmmSwapViewModel::loadSlippage() {
    QPointer<AmmSwapViewModel> self(this);
    const auto settings = settings_;
    // Set before the attempt, so a failed read still leaves a usable value.
    double stored = SlippageToleranceSetting().defaultValue();
    try {
        const SlippageToleranceSetting setting = co_await settings->getValue(SlippageToleranceSetting());
        stored = setting.value();
    } catch (...) {
        // Unreadable settings leave the default.
    }
    if (!self || self->isDisposed()) co_return;
    self->slippage_ = stored;
    self->notifyListeners();
}

void AmmSwapViewModel::notifyUser(const QString &message) {
    // The sink was fetched as optional; without one the message goes to the log.
    if (notifications_) {
        notifications_->add(message, DialogType::success, QStringLiteral("Swap Successful"));
        return;
    }
    log_->i(message);
}

// Cuts off the timer and the provider, which could otherwise still call in, before the base class
// disposes. Coroutines that are still waiting find isDisposed() set and drop their results.
void AmmSwapViewModel::dispose() {
    typingPause_->stop();
    disconnect(provider_.get(), nullptr, this, nullptr);
    BaseViewModel::dispose();
}
