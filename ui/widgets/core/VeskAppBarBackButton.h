#pragma once

#include "ui/widgets/buttons/VeskButton.h"

// The back arrow of a page header, 8 px in from the start.
class VeskAppBarBackButton : public QWidget {
    Q_OBJECT
public:
    explicit VeskAppBarBackButton(std::function<void()> onPressed, QWidget *parent = nullptr);
    VeskButton *button() const { return button_; }

private:
    VeskButton *button_;
};
