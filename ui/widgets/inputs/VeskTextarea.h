#pragma once

#include "ui/widgets/inputs/VeskTextField.h"

struct VeskTextareaOptions {
    QString hintText;
    QString label;
    int minLines = 5;
    int maxLines = 8;
    bool autofocus = false;
    bool enabled = true;
    bool monospace = false;
};

// The multi-line box for pasted text (a signed transaction).
class VeskTextarea : public VeskTextField {
    Q_OBJECT
public:
    explicit VeskTextarea(const VeskTextareaOptions &options, QWidget *parent = nullptr);
};
