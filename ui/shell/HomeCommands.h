#pragma once

#include "core/models/CommandItem.h"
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
// the console and the parent chain. Built anew on every call; with no module,
// only the fixed rows (no module tabs).
QHash<QString, NavigationTarget> shellNavigationRegistry(const SidechainModule *module);

// The home page's menus and commands: the menu bar's four menus, the command
// palette's list (with code-search hits for queries of two or more
// characters), the jump from a hit to its tab and section, and the palette's
// opening (one at a time). Every action's failure goes to the page's handler.
class HomeCommands : public QObject {
    Q_OBJECT
public:
    explicit HomeCommands(SidechainHomePage &page);
    ~HomeCommands() override;

    QList<VeskMenuNode> menus();
    QList<CommandItem> commands();
    VeskMenuBar *menuBar() const { return bar_; }
    // Opens the palette over the page unless one is open.
    void openCommandPalette();
    bool paletteOpen() const { return paletteOpen_; }
    void navigateToFileContext(const QString &path);
    CodeSearchService &codeSearch() const { return *search_; }

private:
    QString nodeName() const;
    void switchTab(int index);
    void run(std::function<void()> action);
    void runAsync(std::function<QCoro::Task<void>()> action);
    void backupWallet();
    void restoreWallet();
    void quit();
    void editHomepage();
    QList<VeskMenuNode> nodeMenuItems();
    QCoro::Task<void> showPalette();

    SidechainHomePage &page_;
    std::shared_ptr<SidechainModule> module_;
    std::shared_ptr<CodeSearchService> search_;
    // Optional: the dashboard's provider, which start-up registers before the home page.
    std::shared_ptr<HomepageProvider> homepage_;
    VeskMenuBar *bar_ = nullptr;
    QPointer<QObject> nodeActions_;
    bool paletteOpen_ = false;
};
