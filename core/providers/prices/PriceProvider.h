#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/providers/prices/PriceSource.h"
#include "core/rpcs/transport/HttpsGet.h"

#include <QMetaObject>
#include <functional>
#include <memory>
#include <optional>

class Timer;

// The US-dollar price of the active coin (Bitcoin, or the Yssel coin on the
// Yssel network) from a public endpoint chosen by the active ticker: read at
// once, then on a 10 s tick and on every change of the Bitcoin configuration,
// at most once per source's minimum interval. A switch of source drops the
// old coin's price at once. Failures are silent: the price stays as it was.
class PriceProvider : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kTickMs = 10'000;
    static constexpr int kReadLimitMs = 10'000;
    static constexpr qint64 kMaxAnswerBytes = qint64(PriceSource::kMaxAnswerBytes);

    struct Options {
        PriceEndpoints endpoints;
        // Time limit and size cap of each read, and its TLS trust (tests).
        HttpsGet::Options http;
        // The source of the moment; by default the configured source of the active ticker.
        std::function<PriceSourcePtr()> resolveSource;
    };
    // The endpoints of the registered PriceEndpointsSetting (else the build's)
    // and the limits above.
    static Options defaultOptions();

    PriceProvider();
    explicit PriceProvider(Options options, QObject *parent = nullptr);
    ~PriceProvider() override;

    const std::optional<double> &usdPrice() const { return usdPrice_; }
    const PriceSourcePtr &source() const { return source_; }
    bool fetching() const { return fetching_; }
    const PriceSources &sources() const { return sources_; }

    QCoro::Task<void> fetch();
    void dispose() override;

private:
    static QCoro::Task<std::optional<double>> read(PriceSourcePtr source, HttpsGet::Options http);

    Options options_;
    PriceSources sources_;
    std::optional<double> usdPrice_;
    // Monotonic milliseconds at the end of the last successful read of the current source.
    std::optional<qint64> lastFetchedAt_;
    bool fetching_ = false;
    Timer *timer_ = nullptr;
    PriceSourcePtr source_;
    QMetaObject::Connection configListener_;
};
