#pragma once

#include "ui/widgets/core/VeskScaffold.h"

#include <functional>

// A titled page: the app bar when a title is given, the body 16 px below the
// top and 20 px above the bottom, on the page background.
class VeskPage : public VeskScaffold {
    Q_OBJECT
public:
    VeskPage(QWidget *title, QWidget *body, std::function<void()> onBack = {}, QWidget *parent = nullptr);
};
