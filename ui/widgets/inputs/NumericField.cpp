/*
 * Packs the label, hint, suffix and filter type into the base text field's options, with the size
 * fixed at small.
 */
#include "ui/widgets/inputs/NumericField.h"

namespace {
// A free function, because the options must be complete before the base class is constructed.
VeskTextFieldOptions numericOptions(const QString &label, const QString &hint, QWidget *suffix, TextFieldType type) {
    VeskTextFieldOptions o;
    o.label = label;
    o.hintText = hint;
    o.suffix = suffix;
    o.type = type;
    o.size = TextFieldSize::small;
    return o;
}
} // namespace

NumericField::NumericField(const QString &label, const QString &hintText, QWidget *suffix, TextFieldType type,
                           QWidget *parent)
    : VeskTextField(numericOptions(label, hintText, suffix, type), parent) {
    setObjectName(QStringLiteral("numericField"));
}
