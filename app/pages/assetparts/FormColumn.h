#pragma once

#include "ui/widgets/core/VeskScrollArea.h"

// A form's column: scrollable, at the top left, at most maxWidth (560 px) wide.
class FormColumn : public VeskScrollArea {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 560;
    explicit FormColumn(QWidget *child, int maxWidth = kMaxWidth, QWidget *parent = nullptr);
};
