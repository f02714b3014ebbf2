#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <functional>

class VeskAnimation;

// An on/off switch whose knob slides over 180 ms when the value changes.
// Controlled: a press released anywhere proposes the negation of `value`.
class VeskSwitch : public VeskWidget {
    Q_OBJECT
public:
    VeskSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);

    bool value() const { return value_; }
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged) { onChanged_ = std::move(onChanged); }
    // 0 (off) to 1 (on), through the curve.
    qreal position() const;
    QSize trackSize() const;
    QColor trackColor() const;
    // The knob's rectangle in widget coordinates.
    QRectF knobRect() const;

    QSize sizeHint() const override { return trackSize(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void themeChanged() override;

private:
    qreal inset() const;

    bool value_;
    std::function<void(bool)> onChanged_;
    VeskAnimation *animation_;
    bool down_ = false;
};
