/*
 * Turns a price answer and typed texts into the figures of a swap quote. readPrice() sorts the
 * answer into a kind, and estimate() calculates only from a reading that holds a rate. The fee and
 * the minimum both start from positiveAmount(), so empty, malformed, zero or negative text gives
 * them nothing.
 */
#include "app/pages/amm/AmmQuote.h"

#include "app/models/WholeNumber.h"
#include "app/settings/SlippageToleranceSetting.h"
#include "core/utils/WholeSats.h"

#include <cmath>

namespace amm_quote {

namespace {

using Kind = PriceReading::Kind;

} // namespace

PriceReading readPrice(const std::optional<nlohmann::ordered_json> &answer) {
    PriceReading reading;
    if (!answer) {
        reading.kind = Kind::noPool;
        return reading;
    }
    // A new reading starts as failed, so returning it untouched reports a failure.
    if (!answer->is_object()) return reading;
    const auto base = answer->find("base");
    const auto quote = answer->find("quote");
    // A JSON null is treated like a missing member.
    if (base == answer->end() || base->is_null() || quote == answer->end() || quote->is_null()) {
        reading.kind = Kind::keep;
        return reading;
    }
    if (!base->is_number() || !quote->is_number()) return reading;
    reading.base = base->get<double>();
    reading.quote = quote->get<double>();
    // A base of 0 gives infinity, or not-a-number for 0 / 0; the test below refuses both.
    const double rate = reading.rate();
    // A pool holds no negative reserve; a rate the page cannot write is no rate.
    if (!std::isfinite(rate) || rate < 0) return reading;
    reading.kind = Kind::rate;
    return reading;
}

std::optional<qint64> positiveAmount(const QString &text) {
    const std::optional<qint64> value = parseWholeNumber(text);
    if (!value || *value <= 0) return std::nullopt;
    return value;
}

std::optional<qint64> estimate(qint64 amount, const PriceReading &price) {
    if (price.kind != Kind::rate) return std::nullopt;
    // An amount of 500 with base 200 and quote 300 gives 500 * 300 / 200 = 750. Amounts above 2^53
    // may be rounded on becoming a double.
    return wholeSats(double(amount) * price.quote / price.base);
}

std::optional<qint64> feeEstimate(const QString &amountText) {
    const std::optional<qint64> amount = positiveAmount(amountText);
    if (!amount) return std::nullopt;
    return wholeSats(double(*amount) * 0.003);
}

std::optional<qint64> minimumReceived(const QString &receiveText, double slippagePercent) {
    const std::optional<qint64> received = positiveAmount(receiveText);
    if (!received) return std::nullopt;
    // 1000 received at 0.5 percent slippage leaves 1000 * 0.995 = 995.
    return wholeSats(double(*received) * (1 - slippagePercent / 100));
}

QString rateLine(const QString &spendLabel, double rate, const QString &receiveLabel) {
    return QStringLiteral("1 ") + spendLabel + QStringLiteral(" = ") + QString::number(rate, 'f', 6) +
           QLatin1Char(' ') + receiveLabel;
}

QString percentText(double percent) { return SlippageToleranceSetting().encode(percent); }

} // namespace amm_quote
