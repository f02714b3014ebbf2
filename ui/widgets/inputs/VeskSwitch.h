#pragma once

#include "ui/widgets/inputs/VeskOnOff.h"

#include <functional>

class VeskAnimation;

// An on/off switch whose knob slides over 180 ms when the value changes.
// Controlled: a press released anywhere, or Space, proposes the negation of
// `value`. A screen reader hears a check box named by the accessible name the
// page gives it.
class VeskSwitch : public VeskOnOff {
    Q_OBJECT
public:
    VeskSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);

    // 0 (off) to 1 (on), through the curve.
    qreal position() const;
    QSize trackSize() const;
    QColor trackColor() const;
    QColor borderColor() const;
    QColor knobColor() const;
    // The knob's rectangle in widget coordinates.
    QRectF knobRect() const;

    QSize sizeHint() const override { return trackSize(); }

    std::optional<FocusShape> focusShape() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void themeChanged() override;
    void showValue() override;

private:
    qreal inset() const;

    VeskAnimation *animation_;
    bool down_ = false;
};
