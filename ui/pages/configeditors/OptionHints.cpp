/*
 * Composes the placeholder texts of the editors' fields. Both hint functions choose between
 * "Default: ..." and "Enter ..." depending on what is known of the option, and leave the
 * formatting of a default to defaultText, which passes decimals on to decimalText.
 */
#include "ui/pages/configeditors/OptionHints.h"

#include "core/formats/BitcoinFormatting.h"

#include <charconv>
#include <cmath>

namespace {

// The shortest decimal that reads back as the value, as a number literal is
// usually written: integral values keep ".0"; values below 1e-6 would need an
// exponent, so they get eight fixed decimals without trailing zeros instead.
QString decimalText(double v) {
    if (!std::isfinite(v)) return QStringLiteral("0.0");
    // 3 becomes "3.0" and zero "0.0", so zero does not reach the branch for tiny values.
    if (v == std::floor(v) && std::fabs(v) < 1e21) return QString::number(v, 'f', 0) + QStringLiteral(".0");
    if (std::fabs(v) < 1e-6) {
        // 2.5e-7 gives "0.00000025". A value too small for eight decimals, such as 1e-9, gives
        // "0.00000000"; the loop strips that to "0." and the next step to "0".
        QString fixed = QString::number(v, 'f', 8);
        while (fixed.endsWith(QLatin1Char('0'))) fixed.chop(1);
        if (fixed.endsWith(QLatin1Char('.'))) fixed.chop(1);
        return fixed;
    }
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

QString enterHint(const QString &label) { return QStringLiteral("Enter ") + label.toLower(); }

} // namespace

QString OptionHints::defaultText(const ConfigDefault &value) {
    if (const bool *b = std::get_if<bool>(&value)) return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const qint64 *i = std::get_if<qint64>(&value)) return QString::number(*i);
    if (const double *d = std::get_if<double>(&value)) return decimalText(*d);
    // std::get throws if the variant holds another type, so a new kind of default needs its own
    // case above.
    return std::get<QString>(value);
}

QString OptionHints::bitcoinHint(const BitcoinConfigOption &o) {
    const QString unit = o.unit.value_or(QString());
    switch (o.inputType) {
    case ConfigInputType::number:
    case ConfigInputType::bitcoinAmount: {
        // Without a default the unit goes in brackets: the label "Max Size" with the unit MB gives
        // "Enter max size (MB)".
        if (!o.defaultValue)
            return enterHint(o.label) + (unit.isEmpty() ? QString() : QStringLiteral(" (") + unit + QLatin1Char(')'));
        const qint64 *whole = std::get_if<qint64>(&*o.defaultValue);
        // Thousands are grouped only for a whole-number default of a number option. Amounts and
        // decimals take the plain text, so 0.0001 with the unit BTC reads "Default: 0.0001 BTC".
        const QString shown = o.inputType == ConfigInputType::number && whole ? formatWithThousandSpacers(*whole)
                                                                              : defaultText(*o.defaultValue);
        return QStringLiteral("Default: ") + shown + (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
    }
    case ConfigInputType::file:
    case ConfigInputType::directory:
        return o.defaultValue ? QStringLiteral("Default: ") + defaultText(*o.defaultValue)
                              : enterHint(o.label) + QStringLiteral(" path");
    default: return o.defaultValue ? QStringLiteral("Default: ") + defaultText(*o.defaultValue) : enterHint(o.label);
    }
}

QString OptionHints::enforcerHint(const EnforcerConfigOption &o, const std::optional<QString> &esploraUrl) {
    // Url options ignore their own default value, because the endpoint depends on the network.
    if (o.inputType == EnforcerConfigInputType::url)
        return esploraUrl ? QStringLiteral("Default: ") + *esploraUrl : enterHint(o.label);
    return o.defaultValue ? QStringLiteral("Default: ") + defaultText(*o.defaultValue) : enterHint(o.label);
}
