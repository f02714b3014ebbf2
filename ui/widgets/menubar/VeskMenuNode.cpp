/*
 * Makes the nodes of the menu tree: each function fills the fields its kind uses and leaves the
 * rest at their defaults, so a menu made here has fixed children until the caller sets
 * childrenAtOpen.
 */
#include "ui/widgets/menubar/VeskMenuNode.h"

VeskMenuNode VeskMenuNode::menu(QString label, QList<VeskMenuNode> children) {
    VeskMenuNode n;
    n.kind = Kind::menu;
    n.label = std::move(label);
    n.children = std::move(children);
    return n;
}

VeskMenuNode VeskMenuNode::group(QList<VeskMenuNode> members) {
    VeskMenuNode n;
    n.kind = Kind::group;
    n.children = std::move(members);
    return n;
}

VeskMenuNode VeskMenuNode::item(QString label, std::function<void()> action, std::optional<VeskMenuShortcut> shortcut,
                                std::function<bool()> enabled) {
    VeskMenuNode n;
    n.kind = Kind::item;
    n.label = std::move(label);
    n.action = std::move(action);
    n.shortcut = shortcut;
    n.enabled = std::move(enabled);
    return n;
}
