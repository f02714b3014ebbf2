#pragma once

#include "ui/widgets/core/VeskScaffold.h"

// The plain page body of the tabs: the child 12 px inside a page-coloured box.
class QtPage : public VeskScaffold {
    Q_OBJECT
public:
    explicit QtPage(QWidget *child, QWidget *parent = nullptr);
};
