#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <functional>

// A 16 px check box with an optional label. Controlled: it shows `value` and
// proposes the negation through onChanged; the owner sets the new value.
class VeskCheckbox : public VeskWidget {
    Q_OBJECT
public:
    VeskCheckbox(bool value, std::function<void(bool)> onChanged, const QString &label = QString(),
                 QWidget *parent = nullptr);

    bool value() const { return value_; }
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged) { onChanged_ = std::move(onChanged); }
    bool isPressed() const { return pressed_; }
    QString label() const { return label_; }

    // The box's fill as drawn now.
    QColor boxFill() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont labelFont() const;

    bool value_;
    std::function<void(bool)> onChanged_;
    QString label_;
    bool pressed_ = false;
};
