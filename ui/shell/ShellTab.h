#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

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

// Builds the page of one of the module's tab routes, or gives null for a tab
// whose page is not built yet (it stands as a placeholder).
using ModuleTabPages = std::function<QWidget *(const QString &route)>;
