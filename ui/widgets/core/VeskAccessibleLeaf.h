#pragma once

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

// A painted part of a kit widget (an item of a strip, a cell of a table, a
// row of the palette) as assistive technology sees it: no object of its own,
// no children, its owner's interface as parent and its owner's window. A leaf
// says only its role, text, state, place and actions.
template <class Owner>
class VeskAccessibleLeaf : public QAccessibleInterface {
public:
    explicit VeskAccessibleLeaf(Owner *owner) : owner_(owner) {}

    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

protected:
    QPointer<Owner> owner_;
};

// The leaves an interface has made, by what each stands for: its index, or
// the item it shows (a block, a row) where the item moves from place to
// place. Each is registered with Qt, so the one a screen reader holds stays
// the same object, naming the same item, until they are dropped (rows came
// or went); dropped with the interface that made them.
template <class Key>
class VeskAccessibleLeavesBy {
public:
    VeskAccessibleLeavesBy() = default;
    VeskAccessibleLeavesBy(const VeskAccessibleLeavesBy &) = delete;
    VeskAccessibleLeavesBy &operator=(const VeskAccessibleLeavesBy &) = delete;
    ~VeskAccessibleLeavesBy() { drop(); }

    // The leaf made for `key` while it is still valid; nullptr: make it anew.
    QAccessibleInterface *known(const Key &key) const {
        const auto it = ids_.constFind(key);
        if (it == ids_.constEnd()) return nullptr;
        QAccessibleInterface *leaf = QAccessible::accessibleInterface(*it);
        return leaf && leaf->isValid() ? leaf : nullptr;
    }
    // Registers `leaf`, made for `key`, and returns it. Leaves whose item
    // has gone (a block no longer loaded) are dropped on the way.
    template <class Leaf>
    Leaf *add(const Key &key, Leaf *leaf) {
        for (auto it = ids_.begin(); it != ids_.end();) {
            QAccessibleInterface *old = QAccessible::accessibleInterface(*it);
            if (old && old->isValid() && it.key() != key) {
                ++it;
                continue;
            }
            if (old) QAccessible::deleteAccessibleInterface(*it);
            it = ids_.erase(it);
        }
        ids_.insert(key, QAccessible::registerAccessibleInterface(leaf));
        return leaf;
    }
    void drop() {
        for (QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
        ids_.clear();
    }

private:
    QHash<Key, QAccessible::Id> ids_;
};
using VeskAccessibleLeaves = VeskAccessibleLeavesBy<int>;

namespace VeskAccessible {
// Registers `factory` with Qt once, however many widgets of its kind are made.
template <QAccessible::InterfaceFactory factory>
void installFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}
} // namespace VeskAccessible
