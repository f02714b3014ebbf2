#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>

// What the on/off controls (VeskCheckbox, VeskToggle, VeskSwitch) share.
// Controlled: the control shows `value` and proposes its negation through
// onChanged on a press, on Space or on a screen reader's toggle (a failure
// shown beside it); the owner sets the new value. A screen reader hears a
// check box.
class VeskOnOff : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    bool value() const { return value_; }
    // Shows value and tells a screen reader the checked state changed;
    // nothing when value is shown already.
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged) { onChanged_ = std::move(onChanged); }

    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    // Checkable, and checked when on.
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override { return {QAccessibleActionInterface::toggleAction()}; }
    void doAccessibleAction(const QString &) override { propose(); }

protected:
    VeskOnOff(bool value, std::function<void(bool)> onChanged, QWidget *parent);

    void keyActivated() override { propose(); }
    // The negation of the value to onChanged.
    void propose();
    // Draws a value just set (a knob slides, a box is repainted).
    virtual void showValue() = 0;

private:
    bool value_;
    std::function<void(bool)> onChanged_;
};
