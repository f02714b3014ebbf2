#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The swap page's quote arithmetic, kept free of the page so it can be
// checked case by case. Amounts are whole base units; texts are written the
// same in every locale.
namespace amm_quote {

// What one price answer means for the quote.
struct PriceReading {
    enum class Kind {
        noPool, // an empty answer: the pair has no pool
        keep,   // "base" or "quote" missing: the quote stays as it was
        failed, // wrong types, or a rate that is negative, infinite or not a number
        rate,   // quote units per base unit
    };
    Kind kind = Kind::failed;
    double base = 0;
    double quote = 0;

    double rate() const { return quote / base; }
};
PriceReading readPrice(const std::optional<nlohmann::ordered_json> &answer);

// A positive whole amount as typed, else nothing.
std::optional<qint64> positiveAmount(const QString &text);

// amount × quote ÷ base (the product first), halves away from zero; nothing
// when the result is no finite 64-bit number.
std::optional<qint64> estimate(qint64 amount, const PriceReading &price);

// 0.3 % of a positive amount, halves away from zero.
std::optional<qint64> feeEstimate(const QString &amountText);

// The received amount less the slippage, halves away from zero.
std::optional<qint64> minimumReceived(const QString &receiveText, double slippagePercent);

// "1 <spend> = <rate with 6 decimals> <receive>".
QString rateLine(const QString &spendLabel, double rate, const QString &receiveLabel);

// A percentage with at least one decimal: 0.1, 0.5, 1.0, 2.0, 0.3.
QString percentText(double percent);

} // namespace amm_quote
