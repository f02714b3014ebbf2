#pragma once

#include <QString>

// One section of the side navigation.
struct SideNavItem {
    QString label;
};
