#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <functional>

class VeskAnimation;

// A label and a small pill whose knob slides right when on (200 ms). A click
// anywhere on it proposes the negation of `value`.
class VeskToggle : public VeskWidget {
    Q_OBJECT
public:
    VeskToggle(bool value, std::function<void(bool)> onChanged, const QString &label = QString(),
               QWidget *parent = nullptr);

    bool value() const { return value_; }
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged) { onChanged_ = std::move(onChanged); }
    QRectF pillRect() const;
    QRectF knobRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont labelFont() const;

    bool value_;
    std::function<void(bool)> onChanged_;
    QString label_;
    VeskAnimation *animation_;
};
