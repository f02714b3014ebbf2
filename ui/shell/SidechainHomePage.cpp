#include "ui/shell/SidechainHomePage.h"

#include "core/config/Sidechain.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/config/BitcoinConfProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "ui/frame/nav/BottomNav.h"
#include "ui/frame/notifications/NotificationBell.h"
#include "ui/frame/notifications/NotificationToastOverlay.h"
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/routing/NetworkGuard.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/HomeCommands.h"
#include "ui/shell/NetworkDropdown.h"
#include "ui/shell/PaletteHotkeys.h"
#include "ui/shell/ShellTabRoutes.h"
#include "ui/shell/ShellTopNavRoutes.h"
#include "ui/shell/Shutdown.h"
#include "ui/shell/SidechainHomePageViewModel.h"
#include "ui/shell/SidechainModule.h"
#include "ui/shell/nav/TopNav.h"
#include "ui/widgets/buttons/ResetButton.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskScaffold.h"
#include "ui/widgets/feedback/VeskToast.h"

#include <QCloseEvent>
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

QPointer<SidechainHomePage> &newestHome() {
    static QPointer<SidechainHomePage> page;
    return page;
}

// The palette's titles of the module tabs (their label where they have none),
// which name a top-bar entry whose label is taken already.
QStringList moduleTitles(const QStringList &moduleTabLabels) {
    QList<ShellTab> tabs;
    if (const auto module = locator().maybeGet<SidechainModule>()) tabs = module->tabs();
    QStringList titles;
    for (qsizetype i = 0; i < moduleTabLabels.size(); ++i) {
        const bool same = i < tabs.size() && tabs[i].label == moduleTabLabels[i];
        titles << (same && tabs[i].title && !tabs[i].title->isEmpty() ? *tabs[i].title : moduleTabLabels[i]);
    }
    return titles;
}

// The top bar's labels of the module tabs in tabOrder: the registered
// module's label of each route, else the route's name.
QStringList moduleLabels(const QStringList &tabOrder) {
    const QStringList shellOwn = shellTabOrder({});
    QStringList routes;
    for (const QString &route : tabOrder)
        if (!shellOwn.contains(route)) routes << route;
    QList<ShellTab> tabs;
    if (const auto module = locator().maybeGet<SidechainModule>()) tabs = module->tabs();
    QStringList labels;
    for (const QString &route : routes) {
        const auto tab = std::find_if(tabs.begin(), tabs.end(), [&](const ShellTab &t) { return t.route == route; });
        labels << (tab != tabs.end() ? tab->label : route);
    }
    return labels;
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
          makeParts(new TabRouter(std::move(tabTable), tabOrder, int(tabOrder.indexOf(SidechainHomepageRoute::kName)),
                                  router, nullptr, childTab(route.initialChildren, tabOrder)),
                    !moduleTabLabels.isEmpty() ? moduleTabLabels : moduleLabels(tabOrder)),
          router, parent) {}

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
    auto routes = shellTopNavRoutes(
        moduleTabLabels,
        [router](int index) {
            if (router) router->setActiveIndex(index);
        },
        moduleTitles(moduleTabLabels));
    QWidget *trailing = nullptr;
    if (auto conf = locator().maybeGet<BitcoinConfProvider>()) trailing = new NetworkDropdown(conf);
    auto *nav = new TopNav(tabs, std::move(routes), trailing, new NotificationBell);
    return Parts{tabs, body, nav, bottom};
}

SidechainHomePage::SidechainHomePage(Parts parts, RootRouter &router, QWidget *parent)
    : QWidget(parent), root_(router), tabs_(parts.tabs), topNav_(parts.topNav),
      scaffold_(new VeskScaffold(parts.body, &VeskColor::background, parts.topNav)), menuBar_(new QWidget),
      bottomBar_(parts.bottomBar) {
    setObjectName(QStringLiteral("SidechainHomePage"));
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    menuBar_->setObjectName(QStringLiteral("menuBarSlot"));
    auto *menuRow = new QVBoxLayout(menuBar_);
    menuRow->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(menuBar_);
    frame->addWidget(scaffold_, 1);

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
    keys_ = new PaletteHotkeys(
        this, [] { openPalette(); }, this);
    commands_ = new HomeCommands(*this);
    menuBar_->layout()->addWidget(commands_->menuBar());
    newestHome() = this;
    if (!paletteHook())
        setOpenPaletteHook([] {
            if (SidechainHomePage *home = newestHome()) home->commands()->openCommandPalette();
        });
    // Above everything of the page, below its top bar and above its bottom bar.
    new NotificationToastOverlay(this, topNav_, bottomBar_);
    if (auto conf = locator().maybeGet<BitcoinConfProvider>()) {
        conf_ = conf;
        connect(conf.get(), &ChangeNotifier::changed, &guard_, [this] { followNetwork(); });
    }
}

void SidechainHomePage::followNetwork() {
    // The network guard asks before this page is shown; a network that stops
    // running sidechains while it is shown (another client of the daemon
    // switched) brings the same switch page at once, not at the next start.
    if (!conf_ || !conf_->hasConfig() || NetworkGuard::isAllowed(conf_->network())) return;
    if (root_.pageFor(SidechainHomeRoute::kName) != this) return;
    if (root_.stackNames().contains(NetworkSwitchRoute::kName)) return;
    root_.pushEntry(NetworkSwitchRoute());
}

SidechainHomePage::~SidechainHomePage() {
    if (window_) window_->removeEventFilter(this);
    model_->dispose();
}

void SidechainHomePage::follow() {
    const bool editing = model_->editingHomepage();
    topNav_->setBarDisabled(editing);
    bottomBar_->setVisible(!editing);
    placeBottomNav(!editing);
}

BottomNav *SidechainHomePage::bottomNav() const { return bottomBar_->findChild<BottomNav *>(); }

ResetButton *SidechainHomePage::resetButton() const { return bottomBar_->findChild<ResetButton *>(); }

void SidechainHomePage::placeBottomNav(bool shown) {
    BottomNav *current = bottomNav();
    if (!shown) {
        // Left out while the dashboard is edited: its state starts afresh after.
        delete current;
        return;
    }
    if (current || !BottomNav::servicesReady()) return;
    const auto rpc = locator().get<SidechainRPC>();
    // Its actions run through the page, whose handler catches their failures.
    BottomNav::Actions actions;
    actions.openLogs = [this](const QString &title, const QString &logPath, BinaryType type) {
        openLogs(title, logPath, type);
    };
    actions.openBitcoinConf = [this](BottomNav::ReturnToSettings back) { openBitcoinConf(std::move(back)); };
    actions.openEnforcerConf = [this](BottomNav::ReturnToSettings back) { openEnforcerConf(std::move(back)); };
    actions.openSidechainConf = [this](BottomNav::ReturnToSettings back) { openSidechainConf(std::move(back)); };
    auto *reset = new ResetButton([this] { openResetSettings(); });
    auto *bar = new BottomNav(ConnectionMonitor{rpc, rpc->chain()->name()}, actions, {reset});
    bottomBar_->layout()->addWidget(bar);
}

void SidechainHomePage::showChildren(const std::vector<RouteValue> &children) {
    tabs_->setActiveIndex(childTab(children, tabs_->tabRoutes()));
}

QWidget *SidechainHomePage::entryFocus() const { return topNav_ ? topNav_->activeTab() : nullptr; }

void SidechainHomePage::openResetSettings() {
    SidechainSettingsPage::setSection(1);
    // As from the palette: the focus goes with the person to the page shown.
    commands_->showTab(SidechainSettingsRoute::kName);
}

void SidechainHomePage::push(RouteValue route) {
    try {
        root_.push(std::move(route));
    } catch (...) {
        VeskActionErrors::report(this, std::current_exception());
    }
}

void SidechainHomePage::openLogs(const QString &title, const QString &logPath, std::optional<BinaryType> type) {
    push(LogRoute(type, logPath, title));
}

void SidechainHomePage::openBitcoinConf(ConfEditorRouteArgs::Back back) {
    push(BitcoinConfEditorRoute(std::move(back)));
}
void SidechainHomePage::openEnforcerConf(ConfEditorRouteArgs::Back back) {
    push(EnforcerConfEditorRoute(std::move(back)));
}
void SidechainHomePage::openSidechainConf(ConfEditorRouteArgs::Back back) {
    push(SidechainConfEditorRoute(std::move(back)));
}

void SidechainHomePage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The close button of the window the page is shown in leads to the
    // orderly shutdown instead of closing at once.
    if (window() != window_) {
        if (window_) window_->removeEventFilter(this);
        window_ = window();
        window_->installEventFilter(this);
    }
}

bool SidechainHomePage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window_ && event->type() == QEvent::Close && !closeAllowed_) {
        handlingClose_ = true;
        detach(leave(QStringLiteral("window close")), QStringLiteral("home page window close"));
        handlingClose_ = false;
        // The farewell may already have ended (an answer read at once): then
        // this close is the window's last one.
        if (closeAllowed_) return QWidget::eventFilter(watched, event);
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> SidechainHomePage::quit() { return leave(QStringLiteral("quit")); }

QCoro::Task<void> SidechainHomePage::leave(QString reason) {
    // A close, a Quit, a signal or an exit request while a shutdown runs:
    // that shutdown tells the daemon once and ends the process.
    if (!Shutdown::begin()) co_return;
    QPointer<SidechainHomePage> self(this);
    // A close or Quit is the user's ordinary way out, not a warning.
    Logger::fromLocator()->i(QStringLiteral("received ") + reason + QStringLiteral(", shutting down ") +
                             Shutdown::chainDisplayName() + QStringLiteral(" runtime"));
    const auto binaries = locator().maybeGet<BinaryProvider>();
    if (!binaries) {
        closeWindowOnce();
        co_return;
    }
    // Named before the co_await: GCC 12 frees captures of a lambda written
    // inside the awaited expression twice.
    ShutdownOptions options{[self] {
        if (self) self->closeWindowOnce();
    }};
    try {
        co_await binaries->onShutdown(std::move(options));
    } catch (...) {
        // The window closes all the same; nothing must keep the user in.
        if (!self) co_return;
        VeskActionErrors::report(self, std::current_exception());
        self->closeWindowOnce();
    }
}

void SidechainHomePage::closeWindowOnce() {
    if (closeAllowed_ || !window_) return;
    closeAllowed_ = true;
    // A close of the window within its own close event does nothing; the
    // close being handled goes ahead instead.
    if (handlingClose_) return;
    // Closing the last window is the application's exit request, which
    // ends the process (see AppExitHandler).
    window_->close();
}

void SidechainHomePage::setOpenPaletteHook(std::function<void()> hook) { paletteHook() = std::move(hook); }

void SidechainHomePage::openPalette() {
    if (paletteHook()) paletteHook()();
}
