/*
 * Gives route values a text form and an equality, both recursing through the child routes.
 */
#include "ui/routing/RouteValue.h"

QString RouteValue::toString() const {
    QString text = name;
    if (args) text += QLatin1Char('(') + args->toString() + QLatin1Char(')');
    if (!initialChildren.empty()) {
        QStringList children;
        for (const RouteValue &child : initialChildren) children.append(child.toString());
        text += QStringLiteral(" children: [") + children.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return text;
}

bool RouteValue::operator==(const RouteValue &other) const {
    if (name != other.name || pathParams != other.pathParams || initialChildren != other.initialChildren) return false;
    // Two absent records are equal and one absent record is a difference, so equals runs only when
    // both exist.
    if (!args || !other.args) return !args && !other.args;
    return args->equals(*other.args);
}
