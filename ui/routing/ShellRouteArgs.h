#pragma once

#include "core/config/BinaryTables.h"
#include "ui/routing/RouteValue.h"
#include "ui/routing/WelcomeScreen.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// Builds a view into parent.
using ViewBuilder = std::function<QWidget *(QWidget *parent)>;
// A callback that records compare by identity: two records hold the same
// callback when they hold the same object.
using SharedCallback = std::shared_ptr<const std::function<void()>>;

// Arguments of LogRoute. Equal when path, title and binary type are.
class LogRouteArgs : public RouteArgs {
public:
    LogRouteArgs(QString logPath, QString title, std::optional<BinaryType> binaryType)
        : logPath(std::move(logPath)), title(std::move(title)), binaryType(binaryType) {}

    const std::optional<QString> key;
    const QString logPath;
    const QString title;
    const std::optional<BinaryType> binaryType;

    bool equals(const RouteArgs &other) const override;
    std::size_t hash() const override;
    QString toString() const override;
};

// Arguments of BackupWalletRoute. Equal when the app names are.
class BackupWalletRouteArgs : public RouteArgs {
public:
    explicit BackupWalletRouteArgs(QString appName) : appName(std::move(appName)) {}

    const std::optional<QString> key;
    const QString appName;

    bool equals(const RouteArgs &other) const override;
    std::size_t hash() const override;
    QString toString() const override;
};

// Arguments of VeskCreateWalletRoute. Every field but the callback, the
// restore-options builder and the first screen holds a fixed value, so two
// records are equal when they hold the same callback object and screen.
class VeskCreateWalletRouteArgs : public RouteArgs {
public:
    VeskCreateWalletRouteArgs(ViewBuilder additionalRestoreOptionsBuilder, SharedCallback onWalletCreated,
                              WelcomeScreen initialScreen);

    const std::optional<QString> key;
    const QString appName = QStringLiteral("Cravel");
    const SharedCallback onWalletCreated;
    const SharedCallback onBack;
    const bool showFileRestore = false;
    const ViewBuilder additionalRestoreOptionsBuilder;
    const SharedCallback onRestoreFromFile;
    const ViewBuilder successActionsBuilder;
    const WelcomeScreen initialScreen;
    // Where the page goes when it has no other way back.
    const RouteValue homeRoute;

    bool equals(const RouteArgs &other) const override;
    std::size_t hash() const override;
    QString toString() const override;
};

// Arguments of the configuration editors' routes: where "Back to settings"
// goes when something other than the page under the editor opened it. The
// action brings that back and calls `leave`, which takes the editor away, at
// the moment it chooses. Equal when they hold the same action object.
class ConfEditorRouteArgs : public RouteArgs {
public:
    using Back = std::function<void(const std::function<void()> &leave)>;
    explicit ConfEditorRouteArgs(Back back) : back(std::make_shared<const Back>(std::move(back))) {}

    const std::shared_ptr<const Back> back;

    bool equals(const RouteArgs &other) const override;
    std::size_t hash() const override;
    QString toString() const override;
};
