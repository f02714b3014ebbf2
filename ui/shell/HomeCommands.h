#pragma once

#include "core/models/CommandItem.h"
#include "ui/shell/ShellCommands.h"
#include "ui/widgets/menubar/VeskMenuBar.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class CodeSearchService;
class HomepageProvider;
class SidechainHomePage;
class SidechainModule;

// A place a source file's code-search hit leads to: a tab of the home page
// and, for the settings tab, its section (0 Appearance, 1 Reset, 2 About).
struct NavigationTarget {
    int tabIndex = 0;
    std::optional<int> settingsSection;
    bool operator==(const NavigationTarget &) const = default;
};

// Source-file base names to their places: the settings sections, the
// dashboard (with the module's dashboard files), each module tab's files,
// the console and the parent chain. Each place is a tab route, given here as
// its index in the tab order. Built anew on every call; with no module, only
// the fixed rows (no module tabs).
QHash<QString, NavigationTarget> shellNavigationRegistry(const SidechainModule *module);

// The home page's menus and commands, both read from the one list of
// `ShellCommands`: the menu bar's four menus, the command palette's list
// (with code-search hits for queries of two or more characters), the jump
// from a hit to its tab and section, and the palette's opening (one at a
// time). Tabs are shown by their route. Every action's failure goes to the
// page's handler.
class HomeCommands : public QObject {
    Q_OBJECT
public:
    explicit HomeCommands(SidechainHomePage &page);
    ~HomeCommands() override;

    // What the commands' texts and tabs follow now: the node's name and the
    // module tabs of the page's tab router.
    ShellCommandContext context() const;
    // The page's commands as they stand now, in palette order.
    QList<ShellCommand> registry() const { return ShellCommands::all(context()); }
    QList<VeskMenuNode> menus();
    QList<CommandItem> commands();
    VeskMenuBar *menuBar() const { return bar_; }
    // Opens the palette over the page unless one is open.
    void openCommandPalette();
    void navigateToFileContext(const QString &path);
    // Shows the tab of that route; the focus goes to its top-bar entry, where
    // a click on the entry would have put it.
    void showTab(const QString &route);

private:
    QString nodeName() const;
    std::function<void()> bind(const ShellCommand &command);
    void perform(const QString &route, ShellAction action);
    QList<VeskMenuNode> menuGroups(const QList<ShellCommand> &entries, bool checkLogFile);
    void run(std::function<void()> action);
    void runAsync(std::function<QCoro::Task<void>()> action);
    void backupWallet();
    void restoreWallet();
    void quit();
    void editHomepage();
    QCoro::Task<void> showPalette();

    SidechainHomePage &page_;
    std::shared_ptr<SidechainModule> module_;
    std::shared_ptr<CodeSearchService> search_;
    // Optional: the dashboard's provider, which start-up registers before the home page.
    std::shared_ptr<HomepageProvider> homepage_;
    VeskMenuBar *bar_ = nullptr;
    bool paletteOpen_ = false;
};
