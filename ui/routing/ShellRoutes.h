#pragma once

#include "ui/routing/ShellRouteArgs.h"

// The route values of the shared frame. A route is matched by its name,
// which is its class name.

#define RIDOVUVI_PLAIN_ROUTE(Name)                                                                                     \
    struct Name : RouteValue {                                                                                         \
        static inline const QString kName = QStringLiteral(#Name);                                                     \
        Name() : RouteValue(kName) {}                                                                                  \
    }

// The home page; its initial children pick the tab it shows.
struct SidechainHomeRoute : RouteValue {
    static inline const QString kName = QStringLiteral("SidechainHomeRoute");
    explicit SidechainHomeRoute(std::vector<RouteValue> children = {}) : RouteValue(kName) {
        initialChildren = std::move(children);
    }
};

struct LogRoute : RouteValue {
    static inline const QString kName = QStringLiteral("LogRoute");
    LogRoute(std::optional<BinaryType> binaryType, QString logPath, QString title)
        : RouteValue(kName, std::make_shared<LogRouteArgs>(std::move(logPath), std::move(title), binaryType)) {}
};

struct VeskCreateWalletRoute : RouteValue {
    static inline const QString kName = QStringLiteral("VeskCreateWalletRoute");
    explicit VeskCreateWalletRoute(ViewBuilder additionalRestoreOptionsBuilder, SharedCallback onWalletCreated = {},
                                   WelcomeScreen initialScreen = WelcomeScreen::initial)
        : RouteValue(kName, std::make_shared<VeskCreateWalletRouteArgs>(std::move(additionalRestoreOptionsBuilder),
                                                                        std::move(onWalletCreated), initialScreen)) {}
};

// The app name is also the path parameter "appName".
struct BackupWalletRoute : RouteValue {
    static inline const QString kName = QStringLiteral("BackupWalletRoute");
    explicit BackupWalletRoute(QString appName) : RouteValue(kName, std::make_shared<BackupWalletRouteArgs>(appName)) {
        pathParams.insert(QStringLiteral("appName"), appName);
    }
};

RIDOVUVI_PLAIN_ROUTE(UnlockWalletRoute);

// A configuration editor; its "Back to settings" leaves it to the page under
// it, or, given an action, goes where that takes the person.
#define RIDOVUVI_EDITOR_ROUTE(Name)                                                                                    \
    struct Name : RouteValue {                                                                                         \
        static inline const QString kName = QStringLiteral(#Name);                                                     \
        explicit Name(ConfEditorRouteArgs::Back back = {})                                                             \
            : RouteValue(kName, back ? std::make_shared<ConfEditorRouteArgs>(std::move(back)) : nullptr) {}            \
    }

RIDOVUVI_EDITOR_ROUTE(BitcoinConfEditorRoute);
RIDOVUVI_EDITOR_ROUTE(EnforcerConfEditorRoute);
RIDOVUVI_EDITOR_ROUTE(SidechainConfEditorRoute);
RIDOVUVI_PLAIN_ROUTE(NetworkSwitchRoute);

// The fixed tabs of the home page.
RIDOVUVI_PLAIN_ROUTE(ParentChainRoute);
RIDOVUVI_PLAIN_ROUTE(ExplorerRoute);
RIDOVUVI_PLAIN_ROUTE(BmmRoute);
RIDOVUVI_PLAIN_ROUTE(SidechainHomepageRoute);
RIDOVUVI_PLAIN_ROUTE(SidechainSettingsRoute);
RIDOVUVI_PLAIN_ROUTE(ConsoleTabRoute);
