#pragma once

#include <QString>
#include <optional>

// Amounts the user types in coins are decimal texts; these read and write them.

// The text as a decimal number ("1.5", ".5", "2."); none for an empty text or
// anything else.
std::optional<double> parseDecimal(const QString &text);

// The shortest decimal that reads back as the same number, with at least one
// decimal ("1.0") and in exponent form below 0.000001 ("1e-7") and from 1e21.
QString shortestDecimal(double value);

// What an amount field holds after the cap: `max` written as shortestDecimal
// when the text reads as a number above max, else none (keep the text).
std::optional<QString> cappedAmountText(const QString &text, double max);
