/*
 * Presents a widget that also implements VeskAccessibleSource to Qt as an accessibility interface,
 * and raises the events that report its changes. Qt calls the factory when it needs an interface
 * for such a widget; role, texts, state and geometry are then asked of the source at each query.
 * Painted items get child interfaces on demand, kept by key or, without one, by place. The notify
 * functions work in the other direction, from control to client, and do nothing while
 * accessibility is inactive. install() has to run before Qt is first asked about a kit widget, or
 * the factory is not consulted.
 */
#include "ui/widgets/core/VeskAccessible.h"

#include "ui/widgets/core/VeskAccessibleGate.h"

#include "ui/widgets/core/VeskAccessibleLeaf.h"
#include "ui/widgets/core/VeskAccessibleTracker.h"

#include <QAccessibleWidget>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {
// One painted item of a kit control; not a widget of its own. An item with
// a key follows it to whatever place it moves to, and is gone with it.
class VeskAccessibleItem : public VeskAccessibleLeaf<QWidget> {
public:
    VeskAccessibleItem(QWidget *owner, VeskAccessibleSource *source, int index, QString key)
        : VeskAccessibleLeaf(owner), source_(source), key_(std::move(key)), index_(index) {}
    // The owner is tested first because the source is the same object as the widget: once that is
    // gone, index() would call through a dangling pointer.
    bool isValid() const override { return owner_ && index() >= 0; }
    QAccessible::Role role() const override { return source_->accessibleItemRole(); }
    QString text(QAccessible::Text t) const override {
        return isValid() && t == QAccessible::Name ? source_->accessibleItemText(index()) : QString();
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const int at = owner_ ? index() : -1;
        if (at < 0) {
            s.invalid = true;
            return s;
        }
        const bool current = source_->accessibleCurrentItem() == at;
        s.focusable = true;
        s.selectable = true;
        s.selected = current;
        // Being current makes an item selected; it counts as focused only while the control itself
        // holds the keyboard focus.
        s.focused = current && owner_->hasFocus();
        s.offscreen = !owner_->visibleRegion().intersects(source_->accessibleItemRect(at));
        return s;
    }
    QRect rect() const override {
        if (!isValid()) return QRect();
        const QRect r = source_->accessibleItemRect(index());
        return QRect(owner_->mapToGlobal(r.topLeft()), r.size());
    }
    // Where the item stands now; -1: gone.
    int index() const {
        const int count = source_->accessibleItemCount();
        // Without a key the item is its place, so it turns invalid when the count shrinks to
        // index_ or below. A count of -1 ends in -1 on either path.
        if (key_.isEmpty()) return index_ < count ? index_ : -1;
        // The remembered place is tried first, which spares the scan while nothing has moved.
        if (index_ < count && source_->accessibleItemKey(index_) == key_) return index_;
        // If the item "a" was last found at 0 and another came in front of it, place 0 now has a
        // different key; the scan finds "a" at 1 and remembers 1.
        for (int i = 0; i < count; ++i)
            if (source_->accessibleItemKey(i) == key_) return index_ = i;
        return -1;
    }

private:
    VeskAccessibleSource *source_;
    const QString key_;
    mutable int index_; // where it stood when last found
};

// A kit control as assistive technology sees it: Qt's widget interface (focus,
// geometry, children, disabled and hidden states) with the control's own role,
// name, state, value and actions on top.
class VeskAccessibleWidget : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    VeskAccessibleWidget(QWidget *w, VeskAccessibleSource *source)
        : QAccessibleWidget(w, source->accessibleRole()), source_(source) {}

    // A negative count leaves the children to Qt, which lists the child widgets. Zero is
    // different: a control with items that has none at the moment, and so no children.
    int childCount() const override {
        const int items = source_->accessibleItemCount();
        return items < 0 ? QAccessibleWidget::childCount() : items;
    }
    QAccessibleInterface *child(int index) const override {
        if (source_->accessibleItemCount() < 0) return QAccessibleWidget::child(index);
        if (index < 0 || index >= childCount()) return nullptr;
        const QString key = source_->accessibleItemKey(index);
        // Handing out the known leaf again keeps the object a client already holds. A leaf whose
        // item has gone is not returned, so a new one is made below.
        if (QAccessibleInterface *known = key.isEmpty() ? places_.known(index) : keyed_.known(key)) return known;
        auto *made = new VeskAccessibleItem(widget(), source_, index, key);
        // The store registers the leaf with Qt and deletes it later, so nothing here may delete
        // it.
        if (key.isEmpty()) places_.add(index, made);
        else keyed_.add(key, made);
        VeskAccessibleTracker::trackChild(widget(), made);
        return made;
    }
    // The cast gives null for an interface of another kind. The parent is compared as well, since
    // an item of another control would have a plausible index of its own.
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (source_->accessibleItemCount() < 0) return QAccessibleWidget::indexOfChild(child);
        const auto *item = dynamic_cast<const VeskAccessibleItem *>(child);
        return item && item->isValid() && item->parent() == this ? item->index() : -1;
    }
    QAccessibleInterface *focusChild() const override {
        // Asked before the items, because a control whose current part is a real child widget may
        // report no painted items at all.
        if (QWidget *current = source_->accessibleCurrentChild(); current && widget()->hasFocus())
            return QAccessible::queryAccessibleInterface(current);
        if (source_->accessibleItemCount() < 0) return QAccessibleWidget::focusChild();
        const int i = source_->accessibleCurrentItem();
        return i >= 0 && i < childCount() ? child(i) : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        if (source_->accessibleItemCount() < 0) return QAccessibleWidget::childAt(x, y);
        // Qt passes screen coordinates while item rectangles are in the widget's own. Where
        // rectangles overlap, the lowest index wins.
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i)
            if (source_->accessibleItemRect(i).contains(at)) return child(i);
        return nullptr;
    }

    // The base class keeps the role given at construction; asking the source again lets a later
    // change of role show.
    QAccessible::Role role() const override { return source_->accessibleRole(); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // A name set on the widget wins over the control's own text.
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? source_->accessibleText() : own;
        }
        // A text named by its row's title (an amount, a version) reads its
        // text as the description: a screen reader says the name, then it.
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty() &&
            source_->accessibleRole() == QAccessible::StaticText)
            return source_->accessibleValueText();
        if (t == QAccessible::Value) {
            // Text goes before the number: with a value text of "40 %" and a current value of 40,
            // the client reads "40 %". With no text it reads "40".
            const QString v = source_->accessibleValueText();
            if (!v.isEmpty()) return v;
            if (const auto value = source_->accessibleValue()) return QString::number(value->current);
            return QString();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        source_->addAccessibleState(s);
        // The counterpart of focusChild(): Qt sees the focus on the parent, so the child standing
        // for it has to be marked focused here.
        if (QWidget *parent = widget()->parentWidget())
            if (auto *owner = dynamic_cast<VeskAccessibleSource *>(parent);
                owner && owner->accessibleCurrentChild() == widget() && parent->hasFocus())
                s.focused = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        // Offered only while the source has a value. The cast matters because the result is a void
        // pointer and the value interface is a second base, at a different address from the first.
        if (type == QAccessible::ValueInterface && source_->accessibleValue())
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QStringList actionNames() const override {
        QStringList names = source_->accessibleActionNames();
        // Qt's own actions follow the control's, and a name offered by both is listed once;
        // doAction() then gives that name to the control.
        for (const QString &n : QAccessibleWidget::actionNames())
            if (!names.contains(n)) names.append(n);
        return names;
    }

    void doAction(const QString &name) override {
        if (source_->accessibleActionNames().contains(name)) {
            source_->doAccessibleAction(name);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override {
        const QStringList own = source_->accessibleKeyBindings(name);
        return own.isEmpty() ? QAccessibleWidget::keyBindingsForAction(name) : own;
    }

    QVariant currentValue() const override { return value().current; }
    // Nothing is clamped to the range here, and a variant that cannot be converted arrives as 0.
    void setCurrentValue(const QVariant &v) override { source_->setAccessibleValue(v.toDouble()); }
    QVariant maximumValue() const override { return value().maximum; }
    QVariant minimumValue() const override { return value().minimum; }
    QVariant minimumStepSize() const override { return value().step; }

private:
    mutable VeskAccessibleLeaves places_;
    mutable VeskAccessibleLeavesBy<QString> keyed_;

    // A source without a value reads as zeros, so the getters above never open an empty optional.
    VeskAccessibleValue value() const { return source_->accessibleValue().value_or(VeskAccessibleValue{}); }

    VeskAccessibleSource *source_;
};

QAccessibleInterface *factory(const QString &, QObject *object) {
    // Returning null lets Qt go on to its other factories and its standard widget interfaces. The
    // type test must precede the static_cast.
    if (!object || !object->isWidgetType()) return nullptr;
    auto *w = static_cast<QWidget *>(object);
    auto *source = dynamic_cast<VeskAccessibleSource *>(w);
    if (!source) return nullptr;
    auto *iface = new VeskAccessibleWidget(w, source);
    VeskAccessibleTracker::track(w, iface);
    return iface;
}
} // namespace

void VeskAccessible::install() {
    installFactory<factory>();
    // The factory registers once, but the gate is asked at each call, so it can move back in front
    // of a handler installed since.
    VeskAccessibleGate::install();
}

void VeskAccessible::setName(QWidget *widget, const QString &name) {
    if (widget->accessibleName() == name) return;
    widget->setAccessibleName(name);
    VeskAccessibleTracker::told(widget, QAccessible::NameChanged);
}

void VeskAccessible::setDescription(QWidget *widget, const QString &description) {
    if (widget->accessibleDescription() == description) return;
    widget->setAccessibleDescription(description);
    VeskAccessibleTracker::told(widget, QAccessible::DescriptionChanged);
}

void VeskAccessible::notifyStateChanged(QWidget *widget, QAccessible::State changed) {
    if (!QAccessible::isActive()) return;
    // The flags in `changed` mark which states flipped, not their new values; a client reads those
    // from state().
    QAccessibleStateChangeEvent e(widget, changed);
    QAccessible::updateAccessibility(&e);
    VeskAccessibleTracker::told(widget, QAccessible::StateChanged);
}

void VeskAccessible::notifyNameChanged(QWidget *widget) {
    if (!QAccessible::isActive() || VeskAccessibleTracker::tellNow(widget)) return;
    QAccessibleEvent e(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&e);
}

void VeskAccessible::notifyDescriptionChanged(QWidget *widget) {
    if (!QAccessible::isActive() || VeskAccessibleTracker::tellNow(widget)) return;
    QAccessibleEvent e(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&e);
}

void VeskAccessible::notifyValueChanged(QWidget *widget) {
    if (!QAccessible::isActive() || VeskAccessibleTracker::tellNow(widget)) return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    // A control without a number, such as one showing a chosen entry, has no value interface to
    // report through, so its change is told as one of the name.
    if (!iface || !iface->valueInterface()) {
        QAccessibleEvent e(widget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&e);
        return;
    }
    QAccessibleValueChangeEvent e(widget, iface->valueInterface()->currentValue());
    QAccessible::updateAccessibility(&e);
}

void VeskAccessible::notifyCurrentItem(QWidget *widget) {
    if (!QAccessible::isActive()) return;
    auto *source = dynamic_cast<VeskAccessibleSource *>(widget);
    if (QWidget *child = source ? source->accessibleCurrentChild() : nullptr) {
        // With a current child there is no selection event, just the focus, and that only while
        // the control holds it.
        if (!widget->hasFocus()) return;
        QAccessibleEvent focus(child, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
        return;
    }
    const int current = source ? source->accessibleCurrentItem() : -1;
    if (current < 0) return;
    // Selection is told with or without the focus. With item 2 current in a focused control, the
    // client hears Selection for child 2, then Focus for child 2.
    QAccessibleEvent selection(widget, QAccessible::Selection);
    selection.setChild(current);
    QAccessible::updateAccessibility(&selection);
    if (!widget->hasFocus()) return;
    QAccessibleEvent focus(widget, QAccessible::Focus);
    focus.setChild(current);
    QAccessible::updateAccessibility(&focus);
}

namespace {
VeskAccessible::AnnouncementObserver announcementObserver = nullptr;
} // namespace

VeskAccessible::AnnouncementObserver VeskAccessible::observeAnnouncements(AnnouncementObserver observer) {
    // The previous observer is returned so that a caller can put it back afterwards.
    return std::exchange(announcementObserver, observer);
}

void VeskAccessible::announce(QWidget *widget) {
    // Called ahead of the activity test, so the observer hears of messages that no client
    // receives.
    if (announcementObserver) announcementObserver(widget);
    if (!QAccessible::isActive()) return;
    QAccessibleEvent e(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&e);
}

void VeskAccessible::announceChanged(QWidget *widget) {
    if (announcementObserver) announcementObserver(widget);
    if (!QAccessible::isActive()) return;
    QAccessibleEvent e(widget, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&e);
}

// The zero timer runs once control is back in the event loop, and reads the current item then.
// With the widget as its context, it is dropped if the widget is destroyed first.
void VeskAccessible::notifyCurrentItemAfterFocusIn(QWidget *widget) {
    if (!QAccessible::isActive()) return;
    // Qt reports the control itself as focused after its focus-in event.
    QTimer::singleShot(0, widget, [widget] { notifyCurrentItem(widget); });
}
