#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>

class VeskAnimation;

// An on/off switch whose knob slides over 180 ms when the value changes.
// Controlled: a press released anywhere, or Space, proposes the negation of
// `value`. A screen reader hears a check box named by the accessible name the
// page gives it.
class VeskSwitch : public VeskWidget, public VeskAccessibleSource {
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
    QColor borderColor() const;
    QColor knobColor() const;
    // The knob's rectangle in widget coordinates.
    QRectF knobRect() const;

    QSize sizeHint() const override { return trackSize(); }

    std::optional<FocusShape> focusShape() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    QString accessibleText() const override { return QString(); }
    void addAccessibleState(QAccessible::State &state) const override {
        state.checkable = true;
        state.checked = value_;
    }
    QStringList accessibleActionNames() const override { return {QAccessibleActionInterface::toggleAction()}; }
    void doAccessibleAction(const QString &) override { propose(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void themeChanged() override;
    void keyActivated() override { propose(); }

private:
    qreal inset() const;
    void propose();

    bool value_;
    std::function<void(bool)> onChanged_;
    VeskAnimation *animation_;
    bool down_ = false;
};
