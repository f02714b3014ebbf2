#pragma once

#include "ui/widgets/core/VeskFlex.h"

// Children from left to right with a gap of `spacing` between them, and
// before the first / after the last with leadingSpacing / trailingSpacing.
class VeskRow : public VeskFlex {
    Q_OBJECT
public:
    explicit VeskRow(const QList<QWidget *> &children = {}, const VeskFlexOptions &options = {},
                     QWidget *parent = nullptr)
        : VeskFlex(Qt::Horizontal, children, options, parent) {}
};
