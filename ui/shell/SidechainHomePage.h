#pragma once

#include "core/config/BinaryTables.h"
#include "ui/routing/NestedRouteHost.h"
#include "ui/routing/RouteEntry.h"
#include "ui/routing/ShellRouteArgs.h"
#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class BitcoinConfProvider;
class BottomNav;
class HomeCommands;
class PaletteHotkeys;
class ResetButton;
class RootRouter;
class SidechainHomePageViewModel;
class TabRouter;
class TopNav;
class VeskScaffold;

// The home page: the menu bar's place over a scaffold of the top bar, the
// nested tab router (the tab the route's initial children name, else the
// home tab, index 3) and the bottom bar. A navigation back to the page
// switches the tab the same way. While the dashboard is edited the top bar is
// inert and the bottom bar gone. Closing its window and Quit tell the daemon
// that this frontend leaves (once per process, shared with the signal and
// exit-request paths), then close the window. Failures of its actions are
// logged and shown as a toast. When the configured Bitcoin network stops
// being one that runs sidechains while the page is shown, the network switch
// page comes over it, as the guards bring it before.
class SidechainHomePage : public QWidget, public NestedRouteHost {
    Q_OBJECT
public:
    // `moduleTabLabels`: the top bar's labels of the module's tabs (the
    // registered module's labels when not given, else the route names).
    SidechainHomePage(const RouteValue &route, RootRouter &router, std::vector<RouteEntry> tabTable,
                      QStringList tabOrder, QStringList moduleTabLabels = {}, QWidget *parent = nullptr);
    ~SidechainHomePage() override;

    TabRouter *tabRouter() const { return tabs_; }
    TopNav *topNav() const { return topNav_; }
    VeskScaffold *scaffold() const { return scaffold_; }
    // Where the in-window menu bar goes (empty until it exists).
    QWidget *menuBarSlot() const { return menuBar_; }
    // The bottom bar's place; it holds the bar (when the state it shows is
    // registered) except while the dashboard is edited.
    QWidget *bottomBar() const { return bottomBar_; }
    BottomNav *bottomNav() const;
    // The bar's Reset button (none while the bar is left out).
    ResetButton *resetButton() const;
    RootRouter &rootRouter() const { return root_; }
    // The menu bar's menus and the palette's commands.
    HomeCommands *commands() const { return commands_; }
    void showChildren(const std::vector<RouteValue> &children) override;
    // The top bar's entry of the tab shown.
    QWidget *entryFocus() const override;

    // The bottom bar's actions: the settings tab on its Reset section; the
    // log page; the three configuration editors, whose "Back to settings"
    // goes where `back` takes the person, when given.
    void openResetSettings();
    void openLogs(const QString &title, const QString &logPath, std::optional<BinaryType> type);
    void openBitcoinConf(ConfEditorRouteArgs::Back back = {});
    void openEnforcerConf(ConfEditorRouteArgs::Back back = {});
    void openSidechainConf(ConfEditorRouteArgs::Back back = {});

    // The Quit command: tells the daemon unless a shutdown already runs,
    // then closes the window.
    QCoro::Task<void> quit();

    // What the palette keys open: unless set otherwise, the command palette
    // of the newest home page.
    static void setOpenPaletteHook(std::function<void()> hook);
    static void openPalette();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Parts;
    SidechainHomePage(Parts parts, RootRouter &router, QWidget *parent);
    static Parts makeParts(TabRouter *tabs, const QStringList &moduleTabLabels);
    void follow();
    void followNetwork();
    void placeBottomNav(bool shown);
    void push(RouteValue route);
    QCoro::Task<void> leave(QString reason);
    void closeWindowOnce();

    RootRouter &root_;
    std::shared_ptr<BitcoinConfProvider> conf_;
    TabRouter *tabs_;
    TopNav *topNav_;
    VeskScaffold *scaffold_;
    QWidget *menuBar_;
    QWidget *bottomBar_;
    SidechainHomePageViewModel *model_;
    PaletteHotkeys *keys_;
    HomeCommands *commands_;
    QPointer<QWidget> window_;
    bool closeAllowed_ = false;
    // The window's close event is being handled.
    bool handlingClose_ = false;
    VeskConnectionGuard guard_; // last member: destroyed first
};
