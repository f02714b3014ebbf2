#pragma once

#include "ui/routing/RouteArgs.h"

#include <QMap>
#include <QString>
#include <memory>
#include <vector>

// What code pushes or navigates to: a route name (the route's class name),
// an optional arguments record, path parameters and the child routes a
// nested router should show first.
struct RouteValue {
    RouteValue() = default;
    explicit RouteValue(QString routeName, std::shared_ptr<const RouteArgs> arguments = nullptr)
        : name(std::move(routeName)), args(std::move(arguments)) {}

    QString name;
    std::shared_ptr<const RouteArgs> args;
    QMap<QString, QString> pathParams;
    std::vector<RouteValue> initialChildren;

    // The record when it is an A, else null.
    template <class A>
    const A *argsAs() const {
        return dynamic_cast<const A *>(args.get());
    }

    // "Name", "Name(<args>)" and " children: [..]" when it has any.
    QString toString() const;

    bool operator==(const RouteValue &other) const;
};
