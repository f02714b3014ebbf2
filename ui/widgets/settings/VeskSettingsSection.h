#pragma once

#include <QString>
#include <functional>

class QWidget;

// One section of a settings page: its title in the side list and the view
// built when it is shown.
struct VeskSettingsSection {
    QString title;
    std::function<QWidget *()> builder;
};
