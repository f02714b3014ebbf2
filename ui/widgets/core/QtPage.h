#pragma once

#include "ui/widgets/core/VeskScaffold.h"

// The plain page body of the tabs: the child 12 px inside a page-coloured box.
// With scrollsWhenLow the child fills the page, and only a window lower than
// the child can be (a large text size) scrolls it rather than squeezing its
// parts over each other.
class QtPage : public VeskScaffold {
    Q_OBJECT
public:
    explicit QtPage(QWidget *child, QWidget *parent = nullptr, bool scrollsWhenLow = false);
};
