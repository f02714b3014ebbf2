/*
 * Feeds the home page's menu bar, shortcuts and command palette from one command list. context()
 * reads the node name and module tabs, ShellCommands::all turns them into commands, and bind wraps
 * each runnable one in a closure that ends in perform. The wallet, window and quit actions go
 * through run or runAsync, which hand failures to the page's error handling. Code-search hits take
 * another way: navigateToFileContext maps a file's base name to a tab route through filePlaces and
 * calls showTab. The constructor sets up menu bar and shortcuts once, while the palette reads its
 * commands at each opening.
 */
#include "ui/shell/HomeCommands.h"

#include "core/config/Sidechain.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/providers/settings/HomepageProvider.h"
#include "core/services/CodeSearchService.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/logs/OpenLogs.h"
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/NodeMenu.h"
#include "ui/shell/ShellTabRoutes.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/SidechainModule.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/shell/nav/TopNav.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskFocusToCome.h"
#include "ui/widgets/palette/VeskCommandPalette.h"

#include <QApplication>
#include <QFileInfo>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

namespace {

// A source file's place: the tab route that shows it and, for the settings
// tab, its section.
struct FilePlace {
    QString route;
    // Empty for places outside the settings tab, where navigateToFileContext is done once the tab
    // is shown.
    std::optional<int> settingsSection;
};

// Later inserts replace earlier ones: a file listed both for the dashboard and for a module tab
// leads to the tab, and the console and parent chain rows win over a module's file of the same
// name.
QHash<QString, FilePlace> filePlaces(const SidechainModule *module) {
    const QList<ShellTab> tabs = module ? module->tabs() : QList<ShellTab>();
    QHash<QString, FilePlace> map;
    map.insert(QStringLiteral("settings_general"), {SidechainSettingsRoute::kName, 0});
    map.insert(QStringLiteral("settings_reset"), {SidechainSettingsRoute::kName, 1});
    map.insert(QStringLiteral("settings_info"), {SidechainSettingsRoute::kName, 2});
    map.insert(QStringLiteral("sidechain_homepage"), {SidechainHomepageRoute::kName, std::nullopt});
    if (module)
        for (const QString &file : module->homepageSourceFiles())
            map.insert(file, {SidechainHomepageRoute::kName, std::nullopt});
    for (const ShellTab &tab : tabs)
        for (const QString &file : tab.sourceFiles) map.insert(file, {tab.route, std::nullopt});
    map.insert(QStringLiteral("console_tab"), {ConsoleTabRoute::kName, std::nullopt});
    map.insert(QStringLiteral("parent_chain_page"), {ParentChainRoute::kName, std::nullopt});
    return map;
}

// The product's node: the registered module's, else the node client's (none
// while the client's executable is not in the binary list yet).
SidechainPtr productChain(const std::shared_ptr<SidechainModule> &module) {
    if (module) return module->chain();
    if (const auto rpc = locator().maybeGet<SidechainRPC>()) {
        try {
            // A throw counts as having no node: nodeName then falls back to "Node" and
            // backupWallet to an empty app name.
            return rpc->chain();
        } catch (const std::exception &) {}
    }
    return nullptr;
}

} // namespace

QHash<QString, NavigationTarget> shellNavigationRegistry(const SidechainModule *module) {
    QStringList moduleRoutes;
    if (module)
        for (const ShellTab &tab : module->tabs()) moduleRoutes << tab.route;
    const QStringList order = shellTabOrder(moduleRoutes);
    QHash<QString, NavigationTarget> map;
    const auto places = filePlaces(module);
    // The index is the route's position in the shell's tab order; a route absent from that order
    // gets -1.
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        map.insert(it.key(), {int(order.indexOf(it->route)), it->settingsSection});
    return map;
}

HomeCommands::HomeCommands(SidechainHomePage &page)
    : QObject(&page), page_(page), module_(locator().maybeGet<SidechainModule>()),
      search_(locator().maybeGet<CodeSearchService>()), homepage_(locator().maybeGet<HomepageProvider>()) {
    if (!search_) search_ = std::make_shared<CodeSearchService>();
    // The context is read here and once more for the shortcuts below, so the page's tab router
    // must already hold its routes: module tabs added later get no menu entry or shortcut from
    // this pass.
    bar_ = new VeskMenuBar(menus());
    // Each command's keys work in the whole window, as its menu entry shows
    // them (Ctrl+Q); the palette's own keys have their own listener.
    for (const ShellCommand &command : ShellCommands::all(context())) {
        if (command.id == ShellCommands::kOpenPalette || command.keys.isEmpty()) continue;
        const std::function<void()> run = bind(command);
        // bind gives an empty function for a command that does not run, and such a command gets no
        // shortcut.
        if (!run) continue;
        for (const QKeyCombination &keys : command.keys) {
            auto *shortcut = new QShortcut(QKeySequence(keys), &page_);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, run);
        }
    }
    // The index loads once the page is up; the palette searches what is there.
    QTimer::singleShot(0, this,
                       [search = search_] { detach(search->loadFiles(), QStringLiteral("code search index")); });
}

HomeCommands::~HomeCommands() = default;

QString HomeCommands::nodeName() const {
    const SidechainPtr chain = productChain(module_);
    return chain ? chain->name() : QStringLiteral("Node");
}

ShellCommandContext HomeCommands::context() const {
    ShellCommandContext context{.nodeName = nodeName()};
    const TabRouter *tabs = page_.tabRouter();
    if (!tabs) return context;
    // The module's tabs are the router's routes that are not the shell's own.
    const QStringList shellOwn = shellTabOrder({});
    const QList<ShellTab> moduleTabs = module_ ? module_->tabs() : QList<ShellTab>();
    for (const QString &route : tabs->tabRoutes()) {
        if (shellOwn.contains(route)) continue;
        QString label;
        const auto tab =
            std::find_if(moduleTabs.begin(), moduleTabs.end(), [&](const ShellTab &t) { return t.route == route; });
        if (tab != moduleTabs.end()) label = tab->title.value_or(tab->label);
        // A route the registered module does not describe: the top bar's word for it.
        const int at = tabs->indexOf(route);
        // An index of -1 would turn into a huge size_t and fail the bounds test, so no entry is
        // read out of range. The label stays empty when neither source has one.
        if (label.isEmpty() && page_.topNav() && std::size_t(at) < page_.topNav()->routes().size())
            label = page_.topNav()->routes()[std::size_t(at)].label.value_or(QString());
        context.moduleTabs.append({route, label});
    }
    return context;
}

// Copies the route and action out of the command, so the closure does not depend on the list it
// came from, and holds this object weakly: a menu entry, shortcut or palette item used after it is
// gone does nothing.
std::function<void()> HomeCommands::bind(const ShellCommand &command) {
    if (!command.runs()) return {};
    return [self = QPointer<HomeCommands>(this), route = command.route, action = command.action] {
        if (self) self->perform(route, action);
    };
}

void HomeCommands::perform(const QString &route, ShellAction action) {
    // The tab changes before the action runs; a command with ShellAction::none ends there.
    if (!route.isEmpty()) showTab(route);
    switch (action) {
    case ShellAction::none: return;
    case ShellAction::quit: return quit();
    case ShellAction::backupWallet: return backupWallet();
    case ShellAction::restoreWallet: return restoreWallet();
    case ShellAction::editHomepage: return editHomepage();
    case ShellAction::openDebugWindow: return runAsync(&NodeMenu::openDebugWindow);
    case ShellAction::openLogsWindow: return runAsync(&NodeMenu::openLogsWindow);
    case ShellAction::openLogFolder: return runAsync(&openLogs);
    case ShellAction::openPalette: return openCommandPalette();
    }
}

void HomeCommands::showTab(const QString &route) {
    TabRouter *tabs = page_.tabRouter();
    if (!tabs) return;
    const int index = tabs->indexOf(route);
    // A route the router does not have leaves both tab and focus as they are.
    if (index < 0) return;
    tabs->setActiveIndex(index);
    // The focus was on the page (the palette, closed, still holds it hidden
    // until then): it goes to the tab's entry. Focus elsewhere (another
    // window, a dialog) stays where it is.
    TopNav *nav = page_.topNav();
    const QWidget *focus = QApplication::focusWidget();
    const bool onPage = focus ? page_.isAncestorOf(focus) || !focus->isVisible() : page_.isActiveWindow();
    if (!nav || !onPage) return;
    const auto &entries = nav->routes();
    // A top-bar entry without a tabIndex stands for the tab at its own position, so entry 2
    // matches index 2; an entry at position 3 with tabIndex 5 matches index 5.
    for (std::size_t p = 0; p < entries.size(); ++p)
        if (entries[p].tabIndex.value_or(int(p)) == index) {
            QPointer<QWidget> tab = nav->tab(int(p));
            // A page that places its own focus once loaded (the Console's
            // Command) is left to it; the tab takes it only if it did not.
            if (VeskFocusToCome *toCome = VeskFocusToCome::in(tabs->pageAt(index))) {
                connect(toCome, &VeskFocusToCome::settled, tab, [tab] {
                    const QWidget *now = QApplication::focusWidget();
                    // Checked again when the page settles, since the focus may have gone to a
                    // visible widget by then.
                    if (tab && tab->isVisible() && (!now || !now->isVisible())) tab->setFocus(Qt::TabFocusReason);
                });
                return;
            }
            tab->setFocus(Qt::TabFocusReason);
            return;
        }
}

void HomeCommands::run(std::function<void()> action) { VeskActionErrors::call(&page_, std::move(action)); }

void HomeCommands::runAsync(std::function<QCoro::Task<void>()> action) {
    VeskActionErrors::run(&page_, std::move(action));
}

void HomeCommands::backupWallet() {
    const SidechainPtr chain = productChain(module_);
    const QString appName = chain ? chain->registryKey() : QString();
    RootRouter &router = page_.rootRouter();
    run([&router, appName] { router.push(BackupWalletRoute(appName)); });
}

void HomeCommands::restoreWallet() {
    // With no registered module the page gets an empty builder. It opens on the restore screen,
    // past the initial one.
    const ViewBuilder options = module_ ? restoreOptionsBuilder(*module_) : ViewBuilder();
    RootRouter &router = page_.rootRouter();
    run([&router, options] { router.push(VeskCreateWalletRoute(options, {}, WelcomeScreen::restore)); });
}

void HomeCommands::quit() {
    QPointer<SidechainHomePage> page(&page_);
    runAsync([page]() -> QCoro::Task<void> {
        if (page) co_await page->quit();
    });
}

void HomeCommands::editHomepage() {
    if (homepage_) homepage_->startEdit();
}

QList<VeskMenuNode> HomeCommands::menuGroups(const QList<ShellCommand> &entries, bool checkLogFile) {
    bool logFile = false;
    if (checkLogFile) {
        try {
            logFile = NodeMenu::logFileExists();
        } catch (...) {
            // No window provider: the menu shows empty and says why.
            VeskActionErrors::report(&page_, std::current_exception());
            return {VeskMenuNode::group({})};
        }
    }
    QList<VeskMenuNode> groups;
    std::optional<int> group;
    for (const ShellCommand &c : entries) {
        // A new group starts whenever menuGroup differs from the previous entry's: 0, 0, 1 gives
        // groups of two and one, and 0, 1, 0 gives three. The empty optional makes the first entry
        // open a group, so groups.last() below is not called on an empty list.
        if (group != c.menuGroup) groups << VeskMenuNode::group({});
        group = c.menuGroup;
        std::function<bool()> enabled;
        // The answer is fixed when the group is built: an entry is enabled if it does not need the
        // log file or the file existed at that moment.
        if (checkLogFile) enabled = [on = !c.menuNeedsLogFile || logFile] { return on; };
        groups.last().children << VeskMenuNode::item(c.entryLabel(), bind(c), c.shortcut(), enabled);
    }
    return groups;
}

QList<VeskMenuNode> HomeCommands::menus() {
    // Texts and tabs are taken once here; childrenAtOpen reuses these same entries and only tests
    // for the log file anew.
    const ShellCommandContext now = context();
    const QList<ShellCommand> all = ShellCommands::all(now);
    QPointer<HomeCommands> self(this);
    QList<VeskMenuNode> bar;
    for (const ShellMenu menu : {ShellMenu::node, ShellMenu::wallet, ShellMenu::thisNode, ShellMenu::help}) {
        QList<ShellCommand> entries;
        for (const ShellCommand &c : all)
            if (c.menu == menu) entries << c;
        VeskMenuNode node = VeskMenuNode::menu(ShellCommands::menuTitle(menu, now), {});
        // A menu with an entry that follows the log file is made at each opening.
        if (std::any_of(entries.begin(), entries.end(), [](const ShellCommand &c) { return c.menuNeedsLogFile; }))
            node.childrenAtOpen = [self, entries] {
                return self ? self->menuGroups(entries, true) : QList<VeskMenuNode>();
            };
        else node.children = menuGroups(entries, false);
        bar << node;
    }
    return bar;
}

QList<CommandItem> HomeCommands::commands() {
    QList<CommandItem> list;
    // Read anew at each call, so the palette follows the node name and tabs of the moment.
    for (const ShellCommand &c : registry())
        if (c.inPalette()) list.append({c.label, c.category, bind(c)});
    return list;
}

void HomeCommands::navigateToFileContext(const QString &path) {
    // Only the last path part counts and only its last suffix is dropped:
    // "ui/pages/console_tab.cpp" gives "console_tab", while "a.b.cpp" gives "a.b". Files of the
    // same base name in different folders share one place.
    const QString base = QFileInfo(path.section(QLatin1Char('/'), -1)).completeBaseName();
    const auto places = filePlaces(module_.get());
    const auto target = places.constFind(base);
    if (target == places.cend()) return;
    showTab(target->route);
    if (const auto section = target->settingsSection)
        // After this frame: the settings page may only then exist (else the
        // section waits for it).
        QTimer::singleShot(0, this, [section = *section] { SidechainSettingsPage::setSection(section); });
}

void HomeCommands::openCommandPalette() {
    if (paletteOpen_) return;
    runAsync([self = QPointer<HomeCommands>(this)]() -> QCoro::Task<void> {
        if (self) co_await self->showPalette();
    });
}

QCoro::Task<void> HomeCommands::showPalette() {
    // Set before anything here suspends, so a second request while the palette is open meets the
    // flag in openCommandPalette and returns.
    paletteOpen_ = true;
    QPointer<HomeCommands> self(this);
    QList<VeskCommandPaletteItem> items;
    for (const CommandItem &c : commands()) items.append({c.label, c.category, std::nullopt, c.action});
    // Expects a query already in lower case; only the item's texts are lowered here.
    const auto filter = [](const VeskCommandPaletteItem &item, const QString &query) {
        return item.label.toLower().contains(query) || item.category.toLower().contains(query);
    };
    // Holds the search service itself but this object weakly: hits can still be listed after
    // HomeCommands is gone, and choosing one then does nothing.
    const auto extra = [self, search = search_](const QString &query) {
        QList<VeskCommandPaletteItem> out;
        for (const CodeSearchResult &hit : search->search(query)) {
            const QString path = hit.path;
            out.append(
                {hit.line, hit.fileName, QStringLiteral("Line ") + QString::number(hit.lineNumber), [self, path] {
                     if (self) self->navigateToFileContext(path);
                 }});
        }
        return out;
    };
    // Made before the co_await: GCC 12 frees temporaries of the awaited
    // expression twice.
    auto shown = VeskCommandPalette::open(&page_, std::move(items), filter, extra);
    // The flag is cleared on failure as well, or the palette could not be opened again. self is
    // tested because this object may be deleted while the palette is shown.
    try {
        co_await std::move(shown);
    } catch (...) {
        if (self) self->paletteOpen_ = false;
        throw;
    }
    if (self) self->paletteOpen_ = false;
}
