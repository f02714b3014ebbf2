/*
 * Formats coin amounts, satoshi counts, data sizes and dollar values for display, and converts
 * coins to satoshis. Amounts held as doubles are rounded on their decimal digits by
 * toFixedHalfAwayFromZero, while satoshi counts stay in integer arithmetic. The digit helpers work
 * on magnitudes, so callers that accept negative values add the sign themselves. Overloads without
 * a ticker use the active one.
 */
#include "core/formats/BitcoinFormatting.h"

#include "core/utils/WholeSats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr double kSatsPerCoin = 100'000'000.0;
constexpr quint64 kSatsPerCoinInt = 100'000'000;

// An empty symbol leaves no trailing blank.
QString withSymbol(const QString &number, const QString &symbol) {
    return symbol.isEmpty() ? number : number + QLatin1Char(' ') + symbol;
}

// Digits grouped in threes with single blanks.
QString groupDigits(const QString &digits) {
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Counted from the right end: in 1234567 a blank goes in where six and three digits
        // remain, giving "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char(' ');
        out += digits[i];
    }
    return out;
}

QString satoshisText(bool negative, const QString &digits, const Ticker &ticker) {
    // Zero is written without a sign. Digits must come without leading zeros, or this comparison
    // misses it.
    if (digits == QLatin1String("0")) return QLatin1String("0 ") + ticker.subunit;
    return (negative ? QLatin1String("-") : QLatin1String("")) + groupDigits(digits) + QLatin1Char(' ') +
           ticker.subunit;
}

// QChar::isDigit() would also accept the digits of other scripts.
bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

quint64 magnitude(qint64 v) {
    // Unsigned negation: defined for the most negative value too.
    return v < 0 ? quint64(0) - quint64(v) : quint64(v);
}

} // namespace

// Rounds by editing the printed digits. The sign is dropped, decimals is held to 0 to 8, and
// infinity or NaN gives zero.
QString toFixedHalfAwayFromZero(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    value = std::fabs(value);
    decimals = std::clamp(decimals, 0, 8);
    // glibc prints the exact binary value. Sixty places tell a true tie from
    // a value just below or above it for every double and up to eight decimals.
    constexpr int kPlaces = 60;
    // The first call only measures, because a large double can have over 300 digits before the
    // point; the extra byte holds the terminating null.
    const int length = std::snprintf(nullptr, 0, "%.*f", kPlaces, value);
    std::string s(size_t(length) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%.*f", kPlaces, value);
    s.resize(size_t(length));

    const size_t dot = s.find('.');
    const size_t keep = dot + 1 + size_t(decimals);
    // The first dropped digit decides. For 0.125 with two decimals it is the 5, so 0.12 becomes
    // 0.13.
    const bool roundUp = s[keep] >= '5';
    s.resize(decimals > 0 ? keep : dot);
    if (roundUp) {
        size_t i = s.size();
        bool carry = true;
        // Adds one to the last kept digit and carries left over nines, skipping the point: 9.996
        // with two decimals is cut to 9.99 and becomes 0.00 with a carry left over.
        while (carry && i > 0) {
            --i;
            if (s[i] == '.') continue;
            if (s[i] == '9') {
                s[i] = '0';
            } else {
                ++s[i];
                carry = false;
            }
        }
        // A carry past the first digit needs a new one in front, which makes that 10.00.
        if (carry) s.insert(s.begin(), '1');
    }
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

qint64 btcToSatoshi(double amount) {
    // Throws where the formatters below show zero: a converted amount must not silently turn into
    // another value.
    if (!std::isfinite(amount)) throw std::range_error("amount is not a finite number");
    const std::optional<qint64> sats = wholeSats(amount * kSatsPerCoin);
    if (!sats) throw std::range_error("amount is out of range");
    return *sats;
}

QString formatBitcoin(double amount, const Ticker &ticker) {
    if (!std::isfinite(amount)) return withSymbol(QStringLiteral("0.0000,0000"), ticker.symbol);
    const QString fixed = toFixedHalfAwayFromZero(std::fabs(amount), 8);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const QString whole = fixed.left(dot);
    // Exactly eight digits, which the line below splits into two groups of four: 1.5 reads
    // 1.5000,0000.
    const QString fraction = fixed.mid(dot + 1).leftJustified(8, QLatin1Char('0'), true);
    const QString number = (amount < 0 ? QLatin1String("-") : QLatin1String("")) + whole + QLatin1Char('.') +
                           fraction.left(4) + QLatin1Char(',') + fraction.mid(4);
    return withSymbol(number, ticker.symbol);
}

QString formatBitcoin(double amount) { return formatBitcoin(amount, activeTicker()); }

QString formatSatoshis(qint64 sats, const Ticker &ticker) {
    return satoshisText(sats < 0, QString::number(magnitude(sats)), ticker);
}

QString formatSatoshis(qint64 sats) { return formatSatoshis(sats, activeTicker()); }

QString formatBitcoinWithUnit(BitcoinUnit unit, double amount, const Ticker &ticker) {
    if (unit == BitcoinUnit::btc) return formatBitcoin(amount, ticker);
    if (!std::isfinite(amount)) return formatSatoshis(0, ticker);
    // The usual case, where the satoshis fit in 64 bits. An amount such as 100000000000 coins does
    // not: it would be 10 000 000 000 000 000 000 satoshis, so its digits are taken from text
    // instead.
    if (const std::optional<qint64> sats = wholeSats(amount * kSatsPerCoin)) return formatSatoshis(*sats, ticker);
    // Beyond 64 bits (where the product may even overflow to infinity): the
    // digits of the amount with eight decimals are those of its satoshis.
    QString digits = toFixedHalfAwayFromZero(std::fabs(amount), 8).remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    return satoshisText(amount < 0, digits, ticker);
}

QString formatBitcoinWithUnit(BitcoinUnit unit, double amount) {
    return formatBitcoinWithUnit(unit, amount, activeTicker());
}

QString formatSatsInUnit(BitcoinUnit unit, qint64 sats, const Ticker &ticker) {
    if (unit == BitcoinUnit::sats) return formatSatoshis(sats, ticker);
    // Integer division from here on, so large counts keep every digit, which a double could not
    // promise.
    const quint64 abs = magnitude(sats);
    // Padded to eight digits, since the remainder alone loses its leading zeros: 5 satoshis must
    // read 0.0000,0005.
    const QString fraction = QStringLiteral("%1").arg(abs % kSatsPerCoinInt, 8, 10, QLatin1Char('0'));
    // The sign is written separately because the whole part may be 0, which cannot carry it.
    const QString number = (sats < 0 ? QLatin1String("-") : QLatin1String("")) +
                           QString::number(abs / kSatsPerCoinInt) + QLatin1Char('.') + fraction.left(4) +
                           QLatin1Char(',') + fraction.mid(4);
    return withSymbol(number, ticker.symbol);
}

QString formatSatsInUnit(BitcoinUnit unit, qint64 sats) { return formatSatsInUnit(unit, sats, activeTicker()); }

// Groups each run of digits on its own and copies everything else, signs and points included. A
// fraction is such a run too: 1234.5678 becomes "1 234.5 678". Text that is already grouped comes
// out unchanged.
QString formatWithThousandSpacers(const QString &text) {
    QString out;
    out.reserve(text.size() + text.size() / 3);
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isAsciiDigit(text[i])) {
            out += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isAsciiDigit(text[end])) ++end;
        out += groupDigits(text.mid(i, end - i));
        i = end;
    }
    return out;
}

QString formatWithThousandSpacers(qint64 value) { return formatWithThousandSpacers(QString::number(value)); }

QString formatDataSizeFromMB(double mb) {
    // No text at all for a size that makes no sense, rather than a zero that looks real.
    if (!std::isfinite(mb) || mb < 0) return QString();
    // The unit is chosen before rounding, so 1023.7 shows as "1024 MB". Other examples: 0.5 gives
    // "512 KB", 5 gives "5.0 MB" and 1536 gives "1.50 GB".
    if (mb < 1) return toFixedHalfAwayFromZero(mb * 1024, 0) + QLatin1String(" KB");
    if (mb >= 1024) return toFixedHalfAwayFromZero(mb / 1024, 2) + QLatin1String(" GB");
    return toFixedHalfAwayFromZero(mb, mb < 10 ? 1 : 0) + QLatin1String(" MB");
}

QString formatUsd(double amount) {
    if (!std::isfinite(amount)) return QStringLiteral("$0.00");
    const QLatin1String sign(amount < 0 ? "-" : "");
    // From 1000 on the cents are dropped and the digits grouped: 1234.5 gives "$1 235". Below that
    // two decimals stay, and the sign follows the dollar: -12.5 gives "$-12.50".
    if (std::fabs(amount) >= 1000)
        return QLatin1String("$") + sign + formatWithThousandSpacers(toFixedHalfAwayFromZero(std::fabs(amount), 0));
    return QLatin1String("$") + sign + toFixedHalfAwayFromZero(std::fabs(amount), 2);
}
