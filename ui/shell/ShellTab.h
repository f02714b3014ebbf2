#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// One module tab of the home page: its top-bar label, the name of its tab
// route, the command palette's label when it differs from the label, and the
// base names of the source files whose code-search hits lead to it.
struct ShellTab {
    QString label;
    QString route;
    std::optional<QString> title;
    QStringList sourceFiles;

    bool operator==(const ShellTab &) const = default;
};
