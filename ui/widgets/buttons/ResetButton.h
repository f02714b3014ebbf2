#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <functional>

// The small "Reset" link with a restart icon and the tooltip
// "Reset / Troubleshoot".
class ResetButton : public VeskWidget {
    Q_OBJECT
public:
    explicit ResetButton(std::function<void()> onPressed, QWidget *parent = nullptr);
};
