#include "ui/shell/SidechainHomePage.h"

#include "core/providers/BitcoinConfProvider.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "ui/routing/ShellTabIndex.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/NetworkDropdown.h"
#include "ui/shell/PaletteHotkeys.h"
#include "ui/shell/ShellTopNavRoutes.h"
#include "ui/shell/SidechainHomePageViewModel.h"
#include "ui/shell/nav/TopNav.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/feedback/VeskToast.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// The tab of the first initial child that is a tab, else -1.
int childTab(const std::vector<RouteValue> &children, const QStringList &tabOrder) {
    for (const RouteValue &child : children)
        if (const int index = int(tabOrder.indexOf(child.name)); index >= 0) return index;
    return -1;
}

std::function<void()> &paletteHook() {
    static std::function<void()> hook;
    return hook;
}

} // namespace

struct SidechainHomePage::Parts {
    TabRouter *tabs;
    QWidget *body;
    TopNav *topNav;
    QWidget *bottomBar;
};

SidechainHomePage::SidechainHomePage(const RouteValue &route, RootRouter &router, std::vector<RouteEntry> tabTable,
                                     QStringList tabOrder, QStringList moduleTabLabels, QWidget *parent)
    : SidechainHomePage(
          makeParts(new TabRouter(std::move(tabTable), tabOrder, ShellTabIndex::home, router, nullptr,
                                  childTab(route.initialChildren, tabOrder)),
                    !moduleTabLabels.isEmpty()
                        ? moduleTabLabels
                        : tabOrder.mid(ShellTabIndex::firstModuleTab, tabOrder.size() - ShellTabIndex::firstModuleTab - 2)),
          parent) {}

SidechainHomePage::Parts SidechainHomePage::makeParts(TabRouter *tabs, const QStringList &moduleTabLabels) {
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(tabs, 1);
    auto *bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("bottomNavSlot"));
    col->addWidget(bottom);
    QPointer<TabRouter> router(tabs);
    auto routes = shellTopNavRoutes(moduleTabLabels, [router](int index) {
        if (router) router->setActiveIndex(index);
    });
    QWidget *trailing = nullptr;
    if (auto conf = locator().maybeGet<BitcoinConfProvider>()) trailing = new NetworkDropdown(conf);
    auto *nav = new TopNav(tabs, std::move(routes), trailing);
    return Parts{tabs, body, nav, bottom};
}

SidechainHomePage::SidechainHomePage(Parts parts, QWidget *parent)
    : VeskScaffold(parts.body, &VeskColor::background, parts.topNav, parent), tabs_(parts.tabs),
      topNav_(parts.topNav), bottomBar_(parts.bottomBar) {
    setObjectName(QStringLiteral("SidechainHomePage"));
    setAccessibleName(QStringLiteral("SidechainHomePage"));
    // Failures of the page's actions (network switch, route pushes, windows,
    // shutdown) end here: logged, shown, never thrown into the event loop.
    VeskActionErrors::setHandler(this, [this](std::exception_ptr error) {
        const QString text = VeskActionErrors::describe(error);
        Logger::fromLocator()->e(QStringLiteral("home page action failed"), LogError(error));
        showVeskToast(this, text, VeskToastVariant::destructive);
    });
    model_ = new SidechainHomePageViewModel;
    model_->setParent(this);
    connect(model_, &ChangeNotifier::changed, this, [this] { follow(); });
    follow();
    keys_ = new PaletteHotkeys(this, [] { openPalette(); }, this);
}

SidechainHomePage::~SidechainHomePage() { model_->dispose(); }

void SidechainHomePage::follow() {
    const bool editing = model_->editingHomepage();
    topNav_->setBarDisabled(editing);
    bottomBar_->setVisible(!editing);
}

void SidechainHomePage::showChildren(const std::vector<RouteValue> &children) {
    tabs_->setActiveIndex(childTab(children, tabs_->tabRoutes()));
}

void SidechainHomePage::setOpenPaletteHook(std::function<void()> hook) { paletteHook() = std::move(hook); }

void SidechainHomePage::openPalette() {
    if (paletteHook()) paletteHook()();
}
