/*
 * Builds the home page's command list from a context and answers questions about it: a command by
 * id, a menu's title, the palette's keys. all() makes a fresh list on each call, so labels with
 * the node's name and the module's tabs follow the context passed in. The one thing kept between
 * calls is the palette's key list, which paletteKeys() reads out of a list built from an empty
 * context.
 */
#include "ui/shell/ShellCommands.h"

#include "ui/pages/logs/OpenLogs.h"
#include "ui/routing/ShellRoutes.h"

// An explicit label wins over the bound keys. With several keys only the first is shown: the
// palette command is bound to Ctrl+K and Ctrl+Shift+P, and its entry shows Ctrl+K. Neither label
// nor keys gives no shortcut.
std::optional<VeskMenuShortcut> ShellCommand::shortcut() const {
    if (shortcutLabel) return shortcutLabel;
    if (keys.isEmpty()) return std::nullopt;
    return VeskMenuShortcut{keys.first().key(), keys.first().keyboardModifiers()};
}

namespace ShellCommands {

// The prefix keeps tab ids apart from the "wallet.", "node." and "settings." ones; a route
// "XRoute" gives "tab.XRoute".
QString tabId(const QString &route) { return QStringLiteral("tab.") + route; }

QList<ShellCommand> all(const ShellCommandContext &context) {
    const QString yourWallet = QStringLiteral("Your Wallet");
    const QString navigation = QStringLiteral("Navigation");
    const QString thisNode = QStringLiteral("This Node");
    const QString settings = QStringLiteral("Settings");
    const QString name = context.nodeName;
    // Sets no menu and no action, so a tab command appears in the palette alone and does nothing
    // beyond showing its route.
    const auto tab = [&](const QString &label, const QString &route) {
        return ShellCommand{.id = tabId(route), .label = label, .category = navigation, .route = route};
    };
    // The "Settings" commands all show the settings tab on the section it shows.
    const auto setting = [&](const char *id, const QString &label) {
        return ShellCommand{.id = QStringLiteral("settings.") + QLatin1String(id),
                            .label = label,
                            .category = settings,
                            .route = SidechainSettingsRoute::kName};
    };

    // Designated initializers must follow the member order of ShellCommand, here and below; a
    // field moved in the struct has to move in these entries too.
    QList<ShellCommand> list{
        {.id = QStringLiteral("wallet.backup"),
         .label = QStringLiteral("Backup Wallet"),
         .category = yourWallet,
         .menu = ShellMenu::wallet,
         .action = ShellAction::backupWallet},
        {.id = QStringLiteral("wallet.restore"),
         .label = QStringLiteral("Restore Wallet"),
         .category = yourWallet,
         .menu = ShellMenu::wallet,
         .action = ShellAction::restoreWallet},
        tab(QStringLiteral("Parent Chain"), ParentChainRoute::kName),
        tab(QStringLiteral("Home"), SidechainHomepageRoute::kName),
    };
    // Module tabs stand between Home and Console in the context's order. Their ids come from the
    // route, so two tabs with one route would share an id and find() would give the first.
    for (const ShellCommandContext::ModuleTab &t : context.moduleTabs) list << tab(t.label, t.route);
    // A command with both a route and an action, such as "home.edit", needs its tab shown for the
    // action to work on. Entries without a category stay out of the palette, which is why the
    // palette's own opening command has none. Quit's group 1 differs from About's default 0 and so
    // draws the line between them in the node's menu.
    list << tab(QStringLiteral("Console"), ConsoleTabRoute::kName)
         << tab(QStringLiteral("Settings"), SidechainSettingsRoute::kName)
         << ShellCommand{.id = QStringLiteral("home.edit"),
                         .label = QStringLiteral("Edit Homepage"),
                         .category = navigation,
                         .route = SidechainHomepageRoute::kName,
                         .action = ShellAction::editHomepage}
         << ShellCommand{.id = QStringLiteral("node.debugWindow"),
                         .label = QStringLiteral("Open Debug Window"),
                         .category = thisNode,
                         .menu = ShellMenu::thisNode,
                         .menuLabel = QStringLiteral("Debug Window"),
                         .action = ShellAction::openDebugWindow}
         << ShellCommand{.id = QStringLiteral("node.viewLogs"),
                         .label = QStringLiteral("View Logs"),
                         .category = thisNode,
                         .menu = ShellMenu::thisNode,
                         .action = ShellAction::openLogsWindow,
                         .menuNeedsLogFile = true}
         << ShellCommand{.id = QStringLiteral("node.logFolder"),
                         .label = openLogsLabel(),
                         .category = thisNode,
                         .menu = ShellMenu::thisNode,
                         .action = ShellAction::openLogFolder}
         << setting("appearance", QStringLiteral("Appearance Settings"))
         << setting("theme", QStringLiteral("Theme Settings")) << setting("font", QStringLiteral("Font Settings"))
         << setting("bitcoinUnit", QStringLiteral("Bitcoin Unit Settings"))
         << setting("reset", QStringLiteral("Reset ") + name + QStringLiteral(" Data"))
         << setting("about", QStringLiteral("About"))
         // Menu only, and never enabled: it has nothing to run.
         << ShellCommand{.id = QStringLiteral("app.about"),
                         .label = QStringLiteral("About ") + name,
                         .menu = ShellMenu::node}
         << ShellCommand{.id = QStringLiteral("app.quit"),
                         .label = QStringLiteral("Quit ") + name,
                         .category = name,
                         .menu = ShellMenu::node,
                         .menuGroup = 1,
                         .keys = {QKeyCombination(Qt::ControlModifier, Qt::Key_Q)},
                         .action = ShellAction::quit}
         << ShellCommand{.id = kOpenPalette,
                         .label = QStringLiteral("Search Commands..."),
                         .menu = ShellMenu::help,
                         .keys = {QKeyCombination(Qt::ControlModifier, Qt::Key_K),
                                  QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_P)},
                         .action = ShellAction::openPalette};
    return list;
}

// Returns a copy, so the result stays valid after the list is gone; paletteKeys() relies on this
// when it searches a temporary list.
std::optional<ShellCommand> find(const QList<ShellCommand> &commands, const QString &id) {
    for (const ShellCommand &c : commands)
        if (c.id == id) return c;
    return std::nullopt;
}

QString menuTitle(ShellMenu menu, const ShellCommandContext &context) {
    // Without a default case the compiler can warn when a new menu has no title here.
    // ShellMenu::none leaves the switch and gets an empty title.
    switch (menu) {
    case ShellMenu::node: return context.nodeName;
    case ShellMenu::wallet: return QStringLiteral("Your Wallet");
    case ShellMenu::thisNode: return QStringLiteral("This Node");
    case ShellMenu::help: return QStringLiteral("Help");
    case ShellMenu::none: break;
    }
    return {};
}

QList<QKeyCombination> paletteKeys() {
    // Built on the first call and kept, since the hotkey filter asks on key presses. The keys
    // don't depend on the context, so an empty one will do. The result of find() is dereferenced
    // unchecked: all() must keep an entry with the id kOpenPalette.
    static const QList<QKeyCombination> keys = find(all({}), kOpenPalette)->keys;
    return keys;
}

} // namespace ShellCommands
