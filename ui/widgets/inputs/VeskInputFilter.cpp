/*
 * Reduces edited text to what its field type allows. The static apply holds the rules, and
 * validate fits them to QValidator by rewriting the input in place or refusing the edit.
 */
#include "ui/widgets/inputs/VeskInputFilter.h"

#include <QRegularExpression>

VeskInputFilter::VeskInputFilter(TextFieldType type, QObject *parent) : QValidator(parent), type_(type) {}

QString VeskInputFilter::replaceCommas(const QString &text) {
    QString out = text;
    out.replace(QLatin1Char(','), QLatin1Char('.'));
    return out;
}

std::optional<QString> VeskInputFilter::apply(TextFieldType type, const QString &edited) {
    switch (type) {
    case TextFieldType::text: return edited;
    case TextFieldType::number: {
        // Empty text matches too, so the field can be cleared.
        static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
        if (!digits.match(edited).hasMatch()) return std::nullopt;
        return edited;
    }
    case TextFieldType::bitcoin: {
        static const QRegularExpression amount(QStringLiteral("^[0-9]*\\.?[0-9]{0,8}"));
        const QString text = replaceCommas(edited);
        // With no end anchor the match is a prefix, possibly empty: "7,5x" becomes "7.5x" and
        // leaves "7.5".
        return amount.match(text).captured(0);
    }
    }
    return edited;
}

QValidator::State VeskInputFilter::validate(QString &input, int &pos) const {
    const std::optional<QString> kept = apply(type_, input);
    if (!kept) return Invalid;
    if (*kept != input) {
        input = *kept;
        // Shortening the text may leave the cursor past its end.
        pos = qMin(pos, int(input.size()));
    }
    return Acceptable;
}
