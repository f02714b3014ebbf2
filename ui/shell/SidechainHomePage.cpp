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
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/widgets/buttons/ResetButton.h"
#include "ui/widgets/nav/BottomNav.h"
#include "ui/widgets/notifications/NotificationBell.h"
#include "ui/widgets/notifications/NotificationToastOverlay.h"
#include "core/classes/SidechainRPC.h"
#include "core/config/Sidechain.h"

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
          parent) {
    // The bar's actions push on the root router.
    router_ = &router;
    follow();
}

SidechainHomePage::Parts SidechainHomePage::makeParts(TabRouter *tabs, const QStringList &moduleTabLabels) {
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(tabs, 1);
    auto *bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("bottomNavSlot"));
    auto *slot = new QVBoxLayout(bottom);
    slot->setContentsMargins(0, 0, 0, 0);
    col->addWidget(bottom);
    QPointer<TabRouter> router(tabs);
    auto routes = shellTopNavRoutes(moduleTabLabels, [router](int index) {
        if (router) router->setActiveIndex(index);
    });
    QWidget *trailing = nullptr;
    if (auto conf = locator().maybeGet<BitcoinConfProvider>()) trailing = new NetworkDropdown(conf);
    auto *nav = new TopNav(tabs, std::move(routes), trailing, new NotificationBell);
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
    // Above everything of the page.
    new NotificationToastOverlay(this);
}

SidechainHomePage::~SidechainHomePage() { model_->dispose(); }

void SidechainHomePage::follow() {
    const bool editing = model_->editingHomepage();
    topNav_->setBarDisabled(editing);
    bottomBar_->setVisible(!editing);
    placeBottomNav(!editing);
}

BottomNav *SidechainHomePage::bottomNav() const { return bottomBar_->findChild<BottomNav *>(); }

void SidechainHomePage::placeBottomNav(bool shown) {
    BottomNav *current = bottomNav();
    if (!shown) {
        // Left out while the dashboard is edited: its state starts afresh after.
        delete current;
        return;
    }
    if (current || !router_ || !BottomNav::servicesReady()) return;
    const auto rpc = locator().get<SidechainRPC>();
    RootRouter *router = router_;
    BottomNav::Actions actions;
    actions.openLogs = [router](const QString &title, const QString &logPath, BinaryType type) {
        router->push(LogRoute(type, logPath, title));
    };
    actions.openBitcoinConf = [router] { router->push(BitcoinConfEditorRoute()); };
    actions.openEnforcerConf = [router] { router->push(EnforcerConfEditorRoute()); };
    actions.openSidechainConf = [router] { router->push(SidechainConfEditorRoute()); };
    QPointer<TabRouter> tabs(tabs_);
    auto *reset = new ResetButton([tabs] {
        SidechainSettingsPage::setSection(1);
        if (tabs) tabs->setActiveIndex(tabs->indexOf(SidechainSettingsRoute::kName));
    });
    auto *bar = new BottomNav(ConnectionMonitor{rpc, rpc->chain()->name()}, actions, {reset});
    bottomBar_->layout()->addWidget(bar);
}

void SidechainHomePage::showChildren(const std::vector<RouteValue> &children) {
    tabs_->setActiveIndex(childTab(children, tabs_->tabRoutes()));
}

void SidechainHomePage::setOpenPaletteHook(std::function<void()> hook) { paletteHook() = std::move(hook); }

void SidechainHomePage::openPalette() {
    if (paletteHook()) paletteHook()();
}
