#pragma once

#include <functional>

class QWidget;
class VeskAnimation;

// What the on/off controls (VeskSwitch, VeskToggle) do alike with their value.
class VeskOnOff {
public:
    // Holds value in held, slides the knob's animation to its side and tells
    // a screen reader the checked state changed; nothing when held has it.
    static void set(QWidget *control, bool &held, bool value, VeskAnimation *animation);
    // A press, Space or a screen reader's toggle: the negation of held goes
    // to onChanged, a failure shown beside the control.
    static void propose(QWidget *control, const std::function<void(bool)> &onChanged, bool held);
};
