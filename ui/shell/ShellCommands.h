#pragma once

#include "ui/widgets/menubar/VeskMenuBar.h"

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <optional>

// The menus of the home page's menu bar, in the bar's order.
enum class ShellMenu { none, node, wallet, thisNode, help };

// What a command does besides showing its tab; the home page binds each to
// its own operation.
enum class ShellAction {
    none,
    quit,
    backupWallet,
    restoreWallet,
    editHomepage,
    openDebugWindow,
    openLogsWindow,
    openLogFolder,
    openPalette,
};

// One command of the home page, listed once: the menu bar, the command
// palette and the palette keys all read it from here.
struct ShellCommand {
    // Stable name for code and tests; labels may follow the node's name.
    QString id;
    // The palette's row, and the menu's entry unless `menuLabel` is set.
    QString label;
    // The palette's category; a command without one is not in the palette.
    QString category;
    ShellMenu menu = ShellMenu::none;
    // Entries of one menu with different groups have a line between them.
    int menuGroup = 0;
    QString menuLabel;
    // Shown beside the menu entry and binding nothing; else the first of `keys`.
    std::optional<VeskMenuShortcut> shortcutLabel;
    // Keys that run the command anywhere in the window.
    QList<QKeyCombination> keys;
    // The home page's tab it shows (a tab route), before its action runs.
    QString route;
    ShellAction action = ShellAction::none;
    // In the menu, enabled only while the log file exists as the menu opens.
    bool menuNeedsLogFile = false;

    bool inPalette() const { return !category.isEmpty(); }
    bool runs() const { return !route.isEmpty() || action != ShellAction::none; }
    QString entryLabel() const { return menuLabel.isEmpty() ? label : menuLabel; }
    std::optional<VeskMenuShortcut> shortcut() const;
};

// What the commands' texts and tabs depend on.
struct ShellCommandContext {
    struct ModuleTab {
        QString route;
        // The palette's label: the tab's title, else its label.
        QString label;
    };
    // The product node's display name ("Ridovuvi").
    QString nodeName;
    QList<ModuleTab> moduleTabs;
};

namespace ShellCommands {

// The id of the command that shows a tab route.
QString tabId(const QString &route);

// Every command in palette order; menu entries keep that order within their menu.
QList<ShellCommand> all(const ShellCommandContext &context);

// The command of that id, if any.
std::optional<ShellCommand> find(const QList<ShellCommand> &commands, const QString &id);

// The menu's title in the bar.
QString menuTitle(ShellMenu menu, const ShellCommandContext &context);

// The keys that open the command palette, as the registry binds them.
QList<QKeyCombination> paletteKeys();

inline const QString kOpenPalette = QStringLiteral("palette.open");

} // namespace ShellCommands
