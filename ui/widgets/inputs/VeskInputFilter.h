#pragma once

#include "ui/widgets/inputs/TextFieldType.h"

#include <QValidator>
#include <optional>

// The input filter of a text field, applied to every edit (typed or pasted).
//  - number: digits only. An edit that would leave anything else in the
//    field is refused and the field keeps its text.
//  - bitcoin: commas become points, then the longest start of the text made of
//    digits, at most one point and at most eight decimals is kept (12,5 →
//    12.5; 1.123456789 → 1.12345678; 1.2.3 → 1.2; abc → empty).
//  - text: no filter.
class VeskInputFilter : public QValidator {
    Q_OBJECT
public:
    explicit VeskInputFilter(TextFieldType type, QObject *parent = nullptr);

    // The text an edit leaves in the field, none when the edit is refused.
    static std::optional<QString> apply(TextFieldType type, const QString &edited);
    // Every "," replaced by ".".
    static QString replaceCommas(const QString &text);

    State validate(QString &input, int &pos) const override;

private:
    TextFieldType type_;
};
