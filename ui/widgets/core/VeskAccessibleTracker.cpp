#include "ui/widgets/core/VeskAccessibleTracker.h"

#include <QAccessibleEvent>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {
// The states read out with an object. Focus, visibility and place on
// screen have events of their own, sent by Qt.
QAccessible::State heard(const QAccessible::State &s) {
    QAccessible::State out;
    out.checked = s.checked;
    out.checkStateMixed = s.checkStateMixed;
    out.pressed = s.pressed;
    out.expanded = s.expanded;
    out.collapsed = s.collapsed;
    out.selected = s.selected;
    out.busy = s.busy;
    out.disabled = s.disabled;
    out.readOnly = s.readOnly;
    return out;
}

bool same(const QAccessible::State &a, const QAccessible::State &b) {
    return a.checked == b.checked && a.checkStateMixed == b.checkStateMixed && a.pressed == b.pressed &&
           a.expanded == b.expanded && a.collapsed == b.collapsed && a.selected == b.selected && a.busy == b.busy &&
           a.disabled == b.disabled && a.readOnly == b.readOnly;
}

QAccessible::State differing(const QAccessible::State &a, const QAccessible::State &b) {
    QAccessible::State out;
    out.checked = a.checked != b.checked;
    out.checkStateMixed = a.checkStateMixed != b.checkStateMixed;
    out.pressed = a.pressed != b.pressed;
    out.expanded = a.expanded != b.expanded;
    out.collapsed = a.collapsed != b.collapsed;
    out.selected = a.selected != b.selected;
    out.busy = a.busy != b.busy;
    out.disabled = a.disabled != b.disabled;
    out.readOnly = a.readOnly != b.readOnly;
    return out;
}
} // namespace

VeskAccessibleTracker &VeskAccessibleTracker::instance() {
    static auto *tracker = [] {
        auto *t = new VeskAccessibleTracker;
        if (qApp) qApp->installEventFilter(t);
        return t;
    }();
    return *tracker;
}

VeskAccessibleTracker::Said VeskAccessibleTracker::read(QAccessibleInterface *iface) {
    Said said{iface->text(QAccessible::Name),
              iface->text(QAccessible::Description),
              iface->text(QAccessible::Value),
              heard(iface->state()),
              {},
              {}};
    if (const QObject *o = iface->object(); o && o->isWidgetType()) {
        said.ownName = static_cast<const QWidget *>(o)->accessibleName();
        said.ownDescription = static_cast<const QWidget *>(o)->accessibleDescription();
    }
    return said;
}

void VeskAccessibleTracker::track(QWidget *widget, QAccessibleInterface *iface) {
    VeskAccessibleTracker &t = instance();
    if (!widget || !iface || t.tracked_.contains(widget)) return;
    t.tracked_.insert(widget, {widget, read(iface), {}});
    connect(widget, &QObject::destroyed, &t, [widget] { instance().tracked_.remove(widget); });
}

void VeskAccessibleTracker::trackChild(QWidget *widget, QAccessibleInterface *child) {
    VeskAccessibleTracker &t = instance();
    const auto it = t.tracked_.find(widget);
    if (it != t.tracked_.end() && child) it->children.insert(QAccessible::uniqueId(child), read(child));
}

void VeskAccessibleTracker::told(QWidget *widget, QAccessible::Event what) {
    VeskAccessibleTracker &t = instance();
    const auto it = t.tracked_.find(widget);
    if (it == t.tracked_.end()) return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface) return;
    const Said now = read(iface);
    switch (what) {
    case QAccessible::NameChanged:
        it->self.name = now.name;
        // A value without a value interface is read with the name.
        if (!iface->valueInterface()) it->self.value = now.value;
        break;
    case QAccessible::DescriptionChanged: it->self.description = now.description; break;
    case QAccessible::ValueChanged: it->self.value = now.value; break;
    case QAccessible::StateChanged: it->self.state = now.state; break;
    default: it->self = now; break;
    }
}

bool VeskAccessibleTracker::tellNow(QWidget *widget) {
    VeskAccessibleTracker &t = instance();
    if (!t.tracked_.contains(widget)) return false;
    t.checkOne(widget);
    return true;
}

void VeskAccessibleTracker::check() { instance().checkAll(); }

bool VeskAccessibleTracker::eventFilter(QObject *watched, QEvent *event) {
    // Whatever changes what a control says repaints it (or a label inside it).
    if (event->type() == QEvent::Paint && !queued_ && QAccessible::isActive()) {
        queued_ = true;
        QTimer::singleShot(0, this, [this] {
            queued_ = false;
            checkAll();
        });
    }
    return QObject::eventFilter(watched, event);
}

void VeskAccessibleTracker::tell(QWidget *widget, int child, QAccessibleInterface *iface, const Said &was,
                                 const Said &now) {
    const auto send = [&](QAccessible::Event type) {
        QAccessibleEvent e(widget, type);
        if (child >= 0) e.setChild(child);
        QAccessible::updateAccessibility(&e);
    };
    // A value without a value interface (the chosen entry of a list) is read
    // with the name; Qt's bridge passes on a value change only for numbers.
    // A name or description the page set anew was told by Qt as it was set.
    const bool valueWithName = was.value != now.value && !iface->valueInterface();
    if ((was.name != now.name && was.ownName == now.ownName) || valueWithName) send(QAccessible::NameChanged);
    if (was.description != now.description && was.ownDescription == now.ownDescription)
        send(QAccessible::DescriptionChanged);
    if (was.value != now.value && iface->valueInterface()) {
        QAccessibleValueChangeEvent e(iface, iface->valueInterface()->currentValue());
        QAccessible::updateAccessibility(&e);
    }
    if (!same(was.state, now.state)) {
        QAccessibleStateChangeEvent e(iface, differing(was.state, now.state));
        QAccessible::updateAccessibility(&e);
    }
}

void VeskAccessibleTracker::checkAll() {
    if (!QAccessible::isActive()) return;
    // Listeners read what they are told about, which may make new
    // interfaces and children: the loops go over copies of the keys.
    const QList<QWidget *> widgets = tracked_.keys();
    for (QWidget *key : widgets) checkOne(key);
}

void VeskAccessibleTracker::checkOne(QWidget *key) {
    auto it = tracked_.find(key);
    if (it == tracked_.end()) return;
    QWidget *w = it->widget;
    // A hidden control is read afresh when it shows: it keeps what was said.
    if (!w || !w->isVisible()) return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    if (!iface || !iface->isValid()) return;
    const Said now = read(iface);
    const Said was = std::exchange(it->self, now);
    const QList<QAccessible::Id> children = it->children.keys();
    tell(w, -1, iface, was, now);
    for (QAccessible::Id id : children) {
        it = tracked_.find(key);
        if (it == tracked_.end()) break;
        // A child that follows its item is told at the place it stands now.
        QAccessibleInterface *child = QAccessible::accessibleInterface(id);
        const int index = child && child->isValid() ? iface->indexOfChild(child) : -1;
        if (index < 0) {
            it->children.remove(id);
            continue;
        }
        // An item scrolled out of view (a card of a strip that moves on each
        // block) is not told of: what changed is told as it comes into view,
        // which repaints the control and brings it here again.
        if (child->state().offscreen) continue;
        const Said childNow = read(child);
        const Said childWas = std::exchange(it->children[id], childNow);
        tell(w, index, child, childWas, childNow);
    }
}
