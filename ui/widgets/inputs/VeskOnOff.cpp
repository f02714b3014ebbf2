/*
 * Keeps showing and proposing apart: input only passes the negated value to onChanged, while
 * value_ changes after construction in setValue alone.
 */
#include "ui/widgets/inputs/VeskOnOff.h"

#include "ui/widgets/core/VeskActionErrors.h"

VeskOnOff::VeskOnOff(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : VeskWidget(parent), value_(value), onChanged_(std::move(onChanged)) {
    setCursor(Qt::PointingHandCursor);
    setKeyActivation(VeskKeys::space);
}

void VeskOnOff::setValue(bool value) {
    if (value == value_) return;
    value_ = value;
    showValue();
    // Here a set flag means that the checked state changed, not that it is now on.
    QAccessible::State changed;
    changed.checked = true;
    VeskAccessible::notifyStateChanged(this, changed);
}

void VeskOnOff::addAccessibleState(QAccessible::State &state) const {
    state.checkable = true;
    state.checked = value_;
}

void VeskOnOff::propose() {
    if (onChanged_) VeskActionErrors::call(this, [f = onChanged_, v = !value_] { f(v); });
}
