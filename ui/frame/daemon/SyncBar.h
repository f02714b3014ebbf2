#pragma once

#include "ui/widgets/core/VeskWidget.h"

class QVariantAnimation;

// A thin progress track: the look's secondary background, filled from the
// left in its primary colour. The fill grows from 0 to the fraction in
// 400 ms (ease-out) whenever the bar's key (the sync phase) changes.
class SyncBar : public VeskWidget {
    Q_OBJECT
public:
    explicit SyncBar(QWidget *parent = nullptr);

    void setFraction(double fraction, int key);
    double fraction() const { return fraction_; }

    QSize sizeHint() const override { return QSize(120, 6); }
    QSize minimumSizeHint() const override { return QSize(8, 6); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double fraction_ = 0;
    double shown_ = 0;
    std::optional<int> key_;
    QVariantAnimation *grow_;
};
