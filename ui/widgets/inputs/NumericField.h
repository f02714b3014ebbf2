#pragma once

#include "ui/widgets/inputs/VeskTextField.h"

// The amount field of the send and withdraw forms: a small bitcoin field
// labelled "Amount", with the form's send button as its suffix.
class NumericField : public VeskTextField {
    Q_OBJECT
public:
    NumericField(const QString &label, const QString &hintText, QWidget *suffix = nullptr,
                 TextFieldType type = TextFieldType::bitcoin, QWidget *parent = nullptr);
};
