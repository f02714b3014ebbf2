#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A shortcut shown beside a menu item. The bar only labels it: it binds no key.
struct VeskMenuShortcut {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
};

// A node of the menu tree: a menu (a label over its children), a group (its
// members without lines between them) or an item. An item without an action,
// or whose `enabled` answers false when its panel is built, is disabled.
struct VeskMenuNode {
    enum class Kind { menu, group, item };
    Kind kind = Kind::item;
    QString label;
    QList<VeskMenuNode> children;
    std::optional<VeskMenuShortcut> shortcut;
    std::function<void()> action;
    std::function<bool()> enabled;
    // A menu whose children are made anew each time its panel opens.
    std::function<QList<VeskMenuNode>()> childrenAtOpen;

    static VeskMenuNode menu(QString label, QList<VeskMenuNode> children);
    static VeskMenuNode group(QList<VeskMenuNode> members);
    static VeskMenuNode item(QString label, std::function<void()> action,
                             std::optional<VeskMenuShortcut> shortcut = std::nullopt,
                             std::function<bool()> enabled = {});
};
