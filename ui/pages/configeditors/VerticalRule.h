#pragma once

#include "ui/widgets/core/VeskWidget.h"

// The 1-px vertical line between an editor's panels, in the divider colour.
class VerticalRule : public VeskWidget {
    Q_OBJECT
public:
    explicit VerticalRule(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(1, 0); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
