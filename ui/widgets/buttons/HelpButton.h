#pragma once

#include "ui/widgets/buttons/VeskButton.h"

// The question-mark button that opens a help dialog; it never shows a loading
// state, so every press opens the help again.
class HelpButton : public VeskButton {
    Q_OBJECT
public:
    explicit HelpButton(Action onPressed, QWidget *parent = nullptr);
};
