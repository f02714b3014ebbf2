#pragma once

#include "ui/routing/NestedRouteHost.h"
#include "ui/routing/RouteEntry.h"
#include "ui/widgets/core/VeskScaffold.h"

#include <QStringList>
#include <functional>

class BottomNav;
class PaletteHotkeys;
class RootRouter;
class SidechainHomePageViewModel;
class TabRouter;
class TopNav;

// The home page: the top bar over its nested tab router, which shows the tab
// the route's initial children name, else the home tab (index 3), and the
// bottom bar's place below. A navigation back to the page switches the tab
// the same way. While the dashboard is edited the top bar is inert and the
// bottom bar gone. Failures of its actions are logged and shown as a toast.
class SidechainHomePage : public VeskScaffold, public NestedRouteHost {
    Q_OBJECT
public:
    // `moduleTabLabels`: the top bar's labels of the module's tabs (the route
    // names when not given).
    SidechainHomePage(const RouteValue &route, RootRouter &router, std::vector<RouteEntry> tabTable,
                      QStringList tabOrder, QStringList moduleTabLabels = {}, QWidget *parent = nullptr);
    ~SidechainHomePage() override;

    TabRouter *tabRouter() const { return tabs_; }
    TopNav *topNav() const { return topNav_; }
    // The bottom bar's place; it holds the bar (when the state it shows is
    // registered) except while the dashboard is edited.
    QWidget *bottomBar() const { return bottomBar_; }
    BottomNav *bottomNav() const;
    SidechainHomePageViewModel *viewModel() const { return model_; }
    void showChildren(const std::vector<RouteValue> &children) override;

    // What the palette keys open; the command palette sets it.
    static void setOpenPaletteHook(std::function<void()> hook);
    static void openPalette();

private:
    struct Parts;
    SidechainHomePage(Parts parts, QWidget *parent);
    static Parts makeParts(TabRouter *tabs, const QStringList &moduleTabLabels);
    void follow();
    void placeBottomNav(bool shown);

    TabRouter *tabs_;
    TopNav *topNav_;
    QWidget *bottomBar_;
    RootRouter *router_ = nullptr;
    SidechainHomePageViewModel *model_;
    PaletteHotkeys *keys_;
};
