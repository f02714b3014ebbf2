#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QList>

// A panel of figures in a wrapping flow (40 px apart, runs 8 px apart).
class VeskStrip : public VeskWidget {
    Q_OBJECT
public:
    explicit VeskStrip(const QList<QWidget *> &children, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
