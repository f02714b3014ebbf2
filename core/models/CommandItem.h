#pragma once

#include <QString>
#include <functional>

// One entry of the command palette's list.
struct CommandItem {
    QString label;
    QString category;
    std::function<void()> action;
};
