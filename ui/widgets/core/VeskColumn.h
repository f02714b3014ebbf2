#pragma once

#include "ui/widgets/core/VeskFlex.h"

// Children from top to bottom with a gap of `spacing` between them (and one
// after the last with trailingSpacing).
class VeskColumn : public VeskFlex {
    Q_OBJECT
public:
    explicit VeskColumn(const QList<QWidget *> &children = {}, const VeskFlexOptions &options = {},
                        QWidget *parent = nullptr)
        : VeskFlex(Qt::Vertical, children, options, parent) {}
};
