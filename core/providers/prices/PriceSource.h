#pragma once

#include "core/settings/PriceEndpointsSetting.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

struct Ticker;

// One public price endpoint: where it is, how its answer gives the USD
// price, how often it may be read, and what to read when it fails.
struct PriceSource {
    // Throws FormatError when the answer has no usable price.
    using Parser = std::function<double(const nlohmann::ordered_json &)>;

    QString url; // empty: the source is not configured and always fails
    Parser parse;
    int minIntervalMs = 0;
    std::shared_ptr<const PriceSource> fallback;

    // Answers are a few hundred bytes; anything far larger is not one.
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;

    // The price in an answer body: finite and above 0, or nothing (not JSON,
    // too deep or too large for JsonText, another shape, a useless number).
    std::optional<double> priceIn(const QByteArray &body) const;

    // {"USD": {"last": <number>}}
    static double parseBtcTicker(const nlohmann::ordered_json &answer);
    // {"pairs": [{"priceUsd": "<decimal>"}, …]}
    static double parseDexPair(const nlohmann::ordered_json &answer);
    // {"YSX_USDC": {"last_price": <number>}} or the same under "YSX_USDT".
    static double parseExchangeSummary(const nlohmann::ordered_json &answer);
};

using PriceSourcePtr = std::shared_ptr<const PriceSource>;

// The three sources of the configured endpoints, made once so that a source
// keeps its identity between reads.
struct PriceSources {
    static constexpr int kBtcMinIntervalMs = 10'000;
    static constexpr int kYsselMinIntervalMs = 60'000;

    PriceSourcePtr btc;
    PriceSourcePtr bysx;
    PriceSourcePtr ysx;

    static PriceSources from(const PriceEndpoints &endpoints);
    // The source of a ticker by its symbol (BTC, bYSX, YSX), or nothing.
    PriceSourcePtr forTicker(const Ticker &ticker) const;
};
