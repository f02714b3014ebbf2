#pragma once

#include "ui/widgets/inputs/VeskOnOff.h"

#include <functional>

// A 16 px check box with an optional label; the box grows with a text size
// over 100 %, as the kit's icons do. Controlled: it shows `value` and proposes
// the negation through onChanged; the owner sets the new value. Space flips
// it; a screen reader hears a check box named by its label.
class VeskCheckbox : public VeskOnOff {
    Q_OBJECT
public:
    VeskCheckbox(bool value, std::function<void(bool)> onChanged, const QString &label = QString(),
                 QWidget *parent = nullptr);

    bool isPressed() const { return pressed_; }
    QString label() const { return label_; }

    // The box's fill as drawn now.
    QColor boxFill() const;
    // The box's side now: 16 px at 100 %, with the text size beyond.
    qreal boxSide() const;
    // Where the box is drawn.
    QRectF boxRect() const;

    QSize sizeHint() const override;

    std::optional<FocusShape> focusShape() const override;
    QString accessibleText() const override { return label_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressChanged(bool down) override;
    void showValue() override;

private:
    QFont labelFont() const;

    QString label_;
    bool pressed_ = false;
};
