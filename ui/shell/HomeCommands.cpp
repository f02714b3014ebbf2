#include "ui/shell/HomeCommands.h"

#include "core/classes/SidechainRPC.h"
#include "core/config/Sidechain.h"
#include "core/providers/HomepageProvider.h"
#include "core/services/CodeSearchService.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/logs/OpenLogs.h"
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/routing/AppRouter.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/ShellTabIndex.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/NodeMenu.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/SidechainModule.h"
#include "ui/shell/nav/TopNav.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/palette/VeskCommandPalette.h"

#include <QAction>
#include <QFileInfo>
#include <QTimer>

QHash<QString, NavigationTarget> shellNavigationRegistry(const SidechainModule *module) {
    const QList<ShellTab> tabs = module ? module->tabs() : QList<ShellTab>();
    const ShellTabIndex index{int(tabs.size())};
    QHash<QString, NavigationTarget> map;
    map.insert(QStringLiteral("settings_general"), {index.settings(), 0});
    map.insert(QStringLiteral("settings_reset"), {index.settings(), 1});
    map.insert(QStringLiteral("settings_info"), {index.settings(), 2});
    map.insert(QStringLiteral("sidechain_homepage"), {ShellTabIndex::home, std::nullopt});
    if (module)
        for (const QString &file : module->homepageSourceFiles()) map.insert(file, {ShellTabIndex::home, std::nullopt});
    for (int i = 0; i < tabs.size(); ++i)
        for (const QString &file : tabs[i].sourceFiles) map.insert(file, {ShellTabIndex::firstModuleTab + i, std::nullopt});
    map.insert(QStringLiteral("console_tab"), {index.console(), std::nullopt});
    map.insert(QStringLiteral("parent_chain_page"), {ShellTabIndex::parentChain, std::nullopt});
    return map;
}

namespace {

// The product's node: the registered module's, else the node client's (none
// while the client's executable is not in the binary list yet).
SidechainPtr productChain(const std::shared_ptr<SidechainModule> &module) {
    if (module) return module->chain();
    if (const auto rpc = locator().maybeGet<SidechainRPC>()) {
        try {
            return rpc->chain();
        } catch (const std::exception &) {
        }
    }
    return nullptr;
}

} // namespace

HomeCommands::HomeCommands(SidechainHomePage &page)
    : QObject(&page), page_(page), module_(locator().maybeGet<SidechainModule>()),
      search_(locator().maybeGet<CodeSearchService>()), homepage_(locator().maybeGet<HomepageProvider>()) {
    if (!search_) search_ = std::make_shared<CodeSearchService>();
    bar_ = new VeskMenuBar(menus());
    // The index loads once the page is up; the palette searches what is there.
    QTimer::singleShot(0, this, [search = search_] { detach(search->loadFiles(), QStringLiteral("code search index")); });
}

HomeCommands::~HomeCommands() = default;

QString HomeCommands::nodeName() const {
    const SidechainPtr chain = productChain(module_);
    return chain ? chain->name() : QStringLiteral("Node");
}

void HomeCommands::switchTab(int index) {
    if (TabRouter *tabs = page_.tabRouter()) tabs->setActiveIndex(index);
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
    switchTab(ShellTabIndex::home);
    if (homepage_) homepage_->startEdit();
}

QList<VeskMenuNode> HomeCommands::nodeMenuItems() {
    // Built at each opening, so "View Logs" follows the log file.
    delete nodeActions_.data();
    nodeActions_ = new QObject(this);
    QPointer<HomeCommands> self(this);
    const auto start = [self](std::function<QCoro::Task<void>()> work) {
        if (self) self->runAsync(std::move(work));
    };
    QList<QAction *> actions;
    try {
        actions = NodeMenu::items(nodeActions_, start);
    } catch (...) {
        // No window provider: the menu shows empty and says why.
        VeskActionErrors::report(&page_, std::current_exception());
    }
    QList<VeskMenuNode> items;
    for (QAction *action : actions) {
        QPointer<QAction> a(action);
        const bool enabled = action->isEnabled();
        items << VeskMenuNode::item(
            action->text(),
            [a] {
                if (a) a->trigger();
            },
            std::nullopt, [enabled] { return enabled; });
    }
    return {VeskMenuNode::group(items)};
}

QList<VeskMenuNode> HomeCommands::menus() {
    const QString name = nodeName();
    QPointer<HomeCommands> self(this);
    const auto call = [self](void (HomeCommands::*member)()) {
        return [self, member] {
            if (self) (self->*member)();
        };
    };
    VeskMenuNode node = VeskMenuNode::menu(
        name, {VeskMenuNode::group({VeskMenuNode::item(QStringLiteral("About ") + name, {})}),
               VeskMenuNode::group({VeskMenuNode::item(QStringLiteral("Quit ") + name, call(&HomeCommands::quit),
                                                       VeskMenuShortcut{Qt::Key_Q, Qt::MetaModifier})})});
    VeskMenuNode wallet = VeskMenuNode::menu(
        QStringLiteral("Your Wallet"),
        {VeskMenuNode::group({VeskMenuNode::item(QStringLiteral("Backup Wallet"), call(&HomeCommands::backupWallet)),
                              VeskMenuNode::item(QStringLiteral("Restore Wallet"), call(&HomeCommands::restoreWallet))})});
    VeskMenuNode thisNode = VeskMenuNode::menu(QStringLiteral("This Node"), {});
    thisNode.childrenAtOpen = [self] { return self ? self->nodeMenuItems() : QList<VeskMenuNode>(); };
    VeskMenuNode help = VeskMenuNode::menu(
        QStringLiteral("Help"),
        {VeskMenuNode::group({VeskMenuNode::item(QStringLiteral("Search Commands..."),
                                                 call(&HomeCommands::openCommandPalette),
                                                 VeskMenuShortcut{Qt::Key_K, Qt::ControlModifier})})});
    return {node, wallet, thisNode, help};
}

QList<CommandItem> HomeCommands::commands() {
    QPointer<HomeCommands> self(this);
    const auto call = [self](void (HomeCommands::*member)()) {
        return [self, member] {
            if (self) (self->*member)();
        };
    };
    const auto tab = [self](int index) {
        return [self, index] {
            if (self) self->switchTab(index);
        };
    };
    const auto async = [self](QCoro::Task<void> (*work)()) {
        return [self, work] {
            if (self) self->runAsync(work);
        };
    };
    const QString yourWallet = QStringLiteral("Your Wallet");
    const QString navigation = QStringLiteral("Navigation");
    const QString node = QStringLiteral("This Node");
    const QString settingsCategory = QStringLiteral("Settings");

    const int moduleTabs = page_.tabRouter() ? int(page_.tabRouter()->tabRoutes().size()) - 6 : 0;
    const ShellTabIndex index{qMax(0, moduleTabs)};
    const QList<ShellTab> tabs = module_ ? module_->tabs() : QList<ShellTab>();

    QList<CommandItem> list{
        {QStringLiteral("Backup Wallet"), yourWallet, call(&HomeCommands::backupWallet)},
        {QStringLiteral("Restore Wallet"), yourWallet, call(&HomeCommands::restoreWallet)},
        {QStringLiteral("Parent Chain"), navigation, tab(ShellTabIndex::parentChain)},
        {QStringLiteral("Home"), navigation, tab(ShellTabIndex::home)},
    };
    for (int i = 0; i < index.moduleTabCount; ++i) {
        const int at = ShellTabIndex::firstModuleTab + i;
        QString label;
        if (i < tabs.size()) label = tabs[i].title.value_or(tabs[i].label);
        if (label.isEmpty() && page_.topNav() && std::size_t(at) < page_.topNav()->routes().size())
            label = page_.topNav()->routes()[std::size_t(at)].label.value_or(QString());
        list.append({label, navigation, tab(at)});
    }
    list += QList<CommandItem>{
        {QStringLiteral("Console"), navigation, tab(index.console())},
        {QStringLiteral("Settings"), navigation, tab(index.settings())},
        {QStringLiteral("Edit Homepage"), navigation, call(&HomeCommands::editHomepage)},
        {QStringLiteral("Open Debug Window"), node, async(&NodeMenu::openDebugWindow)},
        {QStringLiteral("View Logs"), node, async(&NodeMenu::openLogsWindow)},
        {openLogsLabel(), node, async(&openLogs)},
        {QStringLiteral("Appearance Settings"), settingsCategory, tab(index.settings())},
        {QStringLiteral("Theme Settings"), settingsCategory, tab(index.settings())},
        {QStringLiteral("Font Settings"), settingsCategory, tab(index.settings())},
        {QStringLiteral("Bitcoin Unit Settings"), settingsCategory, tab(index.settings())},
        {QStringLiteral("Reset ") + nodeName() + QStringLiteral(" Data"), settingsCategory, tab(index.settings())},
        {QStringLiteral("About"), settingsCategory, tab(index.settings())},
        {QStringLiteral("Quit ") + nodeName(), nodeName(), call(&HomeCommands::quit)},
    };
    return list;
}

void HomeCommands::navigateToFileContext(const QString &path) {
    const QString base = QFileInfo(path.section(QLatin1Char('/'), -1)).completeBaseName();
    const auto registry = shellNavigationRegistry(module_.get());
    const auto target = registry.constFind(base);
    if (target == registry.cend()) return;
    switchTab(target->tabIndex);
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
    paletteOpen_ = true;
    QPointer<HomeCommands> self(this);
    QList<VeskCommandPaletteItem> items;
    for (const CommandItem &c : commands()) items.append({c.label, c.category, std::nullopt, c.action});
    const auto filter = [](const VeskCommandPaletteItem &item, const QString &query) {
        return item.label.toLower().contains(query) || item.category.toLower().contains(query);
    };
    const auto extra = [self, search = search_](const QString &query) {
        QList<VeskCommandPaletteItem> out;
        for (const CodeSearchResult &hit : search->search(query)) {
            const QString path = hit.path;
            out.append({hit.line, hit.fileName, QStringLiteral("Line ") + QString::number(hit.lineNumber), [self, path] {
                            if (self) self->navigateToFileContext(path);
                        }});
        }
        return out;
    };
    // Made before the co_await: GCC 12 frees temporaries of the awaited
    // expression twice.
    auto shown = VeskCommandPalette::open(&page_, std::move(items), filter, extra);
    try {
        co_await std::move(shown);
    } catch (...) {
        if (self) self->paletteOpen_ = false;
        throw;
    }
    if (self) self->paletteOpen_ = false;
}
