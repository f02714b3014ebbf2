#include "ui/widgets/inputs/VeskOnOff.h"

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskAnimation.h"

void VeskOnOff::set(QWidget *control, bool &held, bool value, VeskAnimation *animation) {
    if (value == held) return;
    held = value;
    if (value) animation->forward();
    else animation->reverse();
    QAccessible::State changed;
    changed.checked = true;
    VeskAccessible::notifyStateChanged(control, changed);
}

void VeskOnOff::propose(QWidget *control, const std::function<void(bool)> &onChanged, bool held) {
    if (onChanged) VeskActionErrors::call(control, [f = onChanged, v = !held] { f(v); });
}
