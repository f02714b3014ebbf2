/*
 * Describes the price endpoints and turns their answers into a number. PriceSources::from() builds
 * each source from a URL, a parser and a minimum interval; priceIn() later runs a body through the
 * JSON reader, that parser and usable(). Parsers throw FormatError on an unexpected shape, and
 * priceIn() turns any exception into an empty result, so callers handle one kind of failure.
 */
#include "core/providers/prices/PriceSource.h"

#include "core/formats/Ticker.h"
#include "core/utils/Errors.h"
#include "core/utils/JsonText.h"

#include <QUrl>
#include <cmath>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

// The last check for every parser: zero, negative, infinite and NaN values are refused here, so a
// parser may return whatever number it found.
double usable(double price) {
    if (!std::isfinite(price) || price <= 0) throw FormatError("the price is not a positive number");
    return price;
}

// Joins with exactly one slash, given a path that starts with one: "host//" and "/ticker" become
// "host/ticker".
QString joined(QString host, const QString &path) {
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    return host + path;
}

// A pool address stays one path segment whatever it holds.
QString dexPairUrl(const QString &host, const QString &pool) {
    // No pool gives an empty URL, not a request without an address; such a source is skipped when
    // read.
    if (pool.isEmpty()) return {};
    // Encoding turns a slash into %2F, so "a/b" becomes "a%2Fb" and cannot add a path segment.
    return joined(host,
                  QStringLiteral("/latest/dex/pairs/solana/") + QString::fromLatin1(QUrl::toPercentEncoding(pool)));
}

} // namespace

std::optional<double> PriceSource::priceIn(const QByteArray &body) const {
    // The view points into body without copying it; bodies over 65536 bytes are refused by the
    // limit passed here.
    const std::optional<Json> doc =
        JsonText::tryParse(std::string_view(body.constData(), size_t(body.size())), kMaxAnswerBytes);
    if (!doc) return std::nullopt;
    try {
        return usable(parse(*doc));
    } catch (...) {
        return std::nullopt;
    }
}

double PriceSource::parseBtcTicker(const Json &answer) {
    if (!answer.is_object()) throw FormatError("the ticker is not an object");
    const auto usd = answer.find("USD");
    if (usd == answer.end() || !usd->is_object()) throw FormatError("the ticker has no USD object");
    const auto last = usd->find("last");
    if (last == usd->end() || !last->is_number()) throw FormatError("the ticker has no USD last price");
    return last->get<double>();
}

// Takes the first listed pair and ignores the rest. The price comes as text, so " 0.0125 " is
// trimmed and gives 0.0125, while an empty or non-numeric text throws.
double PriceSource::parseDexPair(const Json &answer) {
    if (!answer.is_object()) throw FormatError("the pair answer is not an object");
    const auto pairs = answer.find("pairs");
    if (pairs == answer.end() || !pairs->is_array() || pairs->empty()) throw FormatError("the answer lists no pair");
    const Json &first = pairs->front();
    if (!first.is_object()) throw FormatError("the pair is not an object");
    const auto price = first.find("priceUsd");
    if (price == first.end() || !price->is_string()) throw FormatError("the pair has no priceUsd text");
    bool ok = false;
    const double value = QString::fromStdString(price->get<std::string>()).trimmed().toDouble(&ok);
    if (!ok) throw FormatError("priceUsd is not a decimal number");
    return value;
}

double PriceSource::parseExchangeSummary(const Json &answer) {
    if (!answer.is_object()) throw FormatError("the summary is not an object");
    // The order is the preference. A market that is absent, misshapen or without a usable price
    // passes to the next.
    for (const char *market : {"YSX_USDC", "YSX_USDT"}) {
        const auto entry = answer.find(market);
        if (entry == answer.end() || !entry->is_object()) continue;
        const auto last = entry->find("last_price");
        if (last == entry->end() || !last->is_number()) continue;
        const double price = last->get<double>();
        // Checked here and not left to usable(), which would reject the whole answer: with 0 under
        // YSX_USDC and 0.02 under YSX_USDT the result is 0.02.
        if (std::isfinite(price) && price > 0) return price;
    }
    throw FormatError("the summary has no YSX market with a price");
}

PriceSources PriceSources::from(const PriceEndpoints &e) {
    PriceSources s;
    s.btc = std::make_shared<const PriceSource>(PriceSource{joined(e.btcTickerHost, QStringLiteral("/ticker")),
                                                            &PriceSource::parseBtcTicker, kBtcMinIntervalMs, nullptr});
    s.bysx = std::make_shared<const PriceSource>(PriceSource{dexPairUrl(e.dexHost, e.bysxPoolAddress),
                                                             &PriceSource::parseDexPair, kYsselMinIntervalMs, nullptr});
    // Built first because sources are constant once made, so the fallback must exist when ysx is
    // created. A failed or unusable exchange summary then leads to the pool price within the same
    // read.
    const auto ysxPool = std::make_shared<const PriceSource>(
        PriceSource{dexPairUrl(e.dexHost, e.ysxPoolAddress), &PriceSource::parseDexPair, kYsselMinIntervalMs, nullptr});
    s.ysx = std::make_shared<const PriceSource>(
        PriceSource{joined(e.exchangeSummaryHost, QStringLiteral("/api/v1/cmc/summary")),
                    &PriceSource::parseExchangeSummary, kYsselMinIntervalMs, ysxPool});
    return s;
}

// The comparison is case-sensitive, which keeps bYSX and YSX apart. Any other symbol gives null,
// and PriceProvider then holds no price and reads nothing.
PriceSourcePtr PriceSources::forTicker(const Ticker &ticker) const {
    if (ticker.symbol == QLatin1String("BTC")) return btc;
    if (ticker.symbol == QLatin1String("bYSX")) return bysx;
    if (ticker.symbol == QLatin1String("YSX")) return ysx;
    return nullptr;
}
