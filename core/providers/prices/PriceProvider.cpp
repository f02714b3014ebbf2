/*
 * Keeps the dollar price of the source that resolveSource currently names. The constructor, the
 * timer and configuration changes all call fetch(), which first handles a change of source, then
 * decides whether a read is due, and leaves the network work to read(). read() tries the source
 * and its fallbacks in turn and reports failure as an empty result, so one failed round leaves the
 * last price in place.
 */
#include "core/providers/prices/PriceProvider.h"

#include "core/formats/Ticker.h"
#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

PriceProvider::Options PriceProvider::defaultOptions() {
    Options o;
    const auto setting = locator().maybeGet<PriceEndpointsSetting>();
    o.endpoints = setting ? setting->value() : PriceEndpointsSetting::buildDefault();
    o.http.timeLimitMs = kReadLimitMs;
    o.http.maxBodyBytes = kMaxAnswerBytes;
    return o;
}

PriceProvider::PriceProvider() : PriceProvider(defaultOptions()) {}

PriceProvider::PriceProvider(Options options, QObject *parent)
    : ChangeNotifier(parent), options_(std::move(options)), sources_(PriceSources::from(options_.endpoints)) {
    if (!options_.resolveSource) {
        const PriceSources sources = sources_;
        // The copy shares the same source objects, so repeated calls return equal pointers for one
        // ticker; fetch() relies on that to recognise a change of source.
        options_.resolveSource = [sources] { return sources.forTicker(activeTicker()); };
    }
    // The Bitcoin configuration carries the network, and so the ticker.
    if (const auto info = locator().maybeGet<BitcoinNetworkInfo>()) {
        // The interface itself promises no change signal. When the object has none, a new network
        // is noticed at the next tick.
        if (auto *notifier = dynamic_cast<ChangeNotifier *>(info.get()))
            configListener_ = connect(notifier, &ChangeNotifier::changed, this, [this] { detach(fetch()); });
    }
    detach(fetch());
    // In tests the first read and the configuration listener remain, but no timer runs.
    if (Environment::isInTest()) return;
    timer_ = new Timer(this);
    timer_->setInterval(kTickMs);
    connect(timer_, &Timer::timeout, this, [this] { detach(fetch()); });
    timer_->start();
}

PriceProvider::~PriceProvider() = default;

QCoro::Task<void> PriceProvider::fetch() {
    const PriceSourcePtr s = options_.resolveSource();
    // Done before the checks below, so the old price disappears even while a read is in flight or
    // when there is no new source.
    if (s != source_) {
        source_ = s;
        usdPrice_.reset();
        lastFetchedAt_.reset();
        notifyListeners();
    }
    if (!s || fetching_) co_return;
    // With a minimum of 60000 ms and a read that ended at 5000, calls up to 64999 stop here and
    // one at 65000 reads. A failed read sets no time, so the next call may try again.
    if (lastFetchedAt_ && Clock::instance().elapsedMs() - *lastFetchedAt_ < s->minIntervalMs) co_return;
    fetching_ = true;
    QPointer<PriceProvider> self(this);
    const std::optional<double> price = co_await read(s, options_.http);
    if (!self) co_return;
    // A read that completes after the source changed belongs to the old coin.
    if (price && self->source_ == s) {
        self->usdPrice_ = price;
        self->lastFetchedAt_ = Clock::instance().elapsedMs();
    }
    // Reached after failed reads as well, since read() catches their exceptions; left set, it
    // would block every later read.
    self->fetching_ = false;
    self->notifyListeners();
}

// Both parameters are taken by value because the coroutine may outlive the provider that started
// it.
QCoro::Task<std::optional<double>> PriceProvider::read(PriceSourcePtr source, HttpsGet::Options http) {
    for (PriceSourcePtr s = std::move(source); s; s = s->fallback) {
        // An unconfigured source does not end the chain; its fallback still gets its turn.
        if (s->url.isEmpty()) continue;
        try {
            const HttpsGet::Reply reply = co_await HttpsGet::fetch(QUrl(s->url), http);
            if (reply.status == 200) {
                if (const std::optional<double> price = s->priceIn(reply.body)) co_return price;
            }
        } catch (...) {
            // Silent: the next tick tries again.
        }
    }
    co_return std::nullopt;
}

void PriceProvider::dispose() {
    if (timer_) timer_->stop();
    disconnect(configListener_);
    ChangeNotifier::dispose();
}
