/*
 * Keeps a group of widgets down to one Tab stop by giving one member Qt::StrongFocus and the
 * others Qt::ClickFocus. An event filter on the members turns arrow, Home and End presses into
 * moves and makes a member that gains the focus the stop. A listener on the application's
 * focusChanged hands the stop back to the home member once the focus leaves the group. Members are
 * held by QPointer, so a deleted one reads as null and is skipped.
 */
#include "ui/widgets/core/VeskRovingFocus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
// Hidden on purpose (not merely not shown yet, as a child added to a shown window is for a moment).
bool explicitlyHidden(const QWidget *w) { return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide); }
} // namespace

VeskRovingFocus::VeskRovingFocus(QObject *parent, Options options) : QObject(parent), options_(std::move(options)) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Left for outside the group: Tab comes back on the home member.
        if (contains(old) && !contains(now)) makeStop(home());
    });
}

void VeskRovingFocus::setMembers(const QList<QWidget *> &members) {
    // The filter comes off the old members first, so that a widget dropped from the group no
    // longer reacts to the arrows.
    for (const QPointer<QWidget> &m : std::as_const(members_))
        if (m) m->removeEventFilter(this);
    members_.clear();
    for (QWidget *m : members) {
        members_.append(m);
        m->installEventFilter(this);
    }
    // A member that holds the focus stays the stop, even when the list is replaced while in use.
    makeStop(contains(QApplication::focusWidget()) ? QApplication::focusWidget() : home());
}

const QList<QWidget *> VeskRovingFocus::members() const {
    QList<QWidget *> out;
    for (const QPointer<QWidget> &m : members_)
        if (m) out.append(m);
    return out;
}

bool VeskRovingFocus::contains(const QWidget *w) const {
    if (!w) return false;
    for (const QPointer<QWidget> &m : members_)
        if (m == w) return true;
    return false;
}

void VeskRovingFocus::setHome(QWidget *member) {
    home_ = member;
    if (!contains(QApplication::focusWidget())) makeStop(home());
}

QWidget *VeskRovingFocus::home() const {
    if (home_ && contains(home_) && !explicitlyHidden(home_)) return home_;
    const QList<QWidget *> all = reachable();
    return all.isEmpty() ? nullptr : all.first();
}

QList<QWidget *> VeskRovingFocus::reachable() const {
    QList<QWidget *> out;
    for (const QPointer<QWidget> &m : members_)
        if (m && !explicitlyHidden(m) && m->isEnabled()) out.append(m);
    return out;
}

void VeskRovingFocus::makeStop(QWidget *member) {
    stop_ = member;
    for (const QPointer<QWidget> &m : std::as_const(members_)) {
        if (!m) continue;
        const Qt::FocusPolicy policy = m == member ? Qt::StrongFocus : Qt::ClickFocus;
        if (m->focusPolicy() != policy) m->setFocusPolicy(policy);
    }
}

bool VeskRovingFocus::move(QWidget *from, int step) {
    const QList<QWidget *> all = reachable();
    if (all.isEmpty()) return false;
    const int n = int(all.size());
    int at = int(all.indexOf(from));
    // A `from` that is null or not reachable starts just outside the list. With 4 members, step 1
    // gives index 0, and step -1 gives -1, which the double modulo wraps to 3.
    if (at < 0) at = step > 0 ? -1 : 0;
    QWidget *to = all[((at + step) % n + n) % n];
    makeStop(to);
    to->setFocus(Qt::TabFocusReason);
    if (options_.moved) options_.moved(to);
    return true;
}

bool VeskRovingFocus::eventFilter(QObject *watched, QEvent *event) {
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !contains(w)) return false;
    if (event->type() == QEvent::FocusIn) {
        if (stop_ != w) makeStop(w);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Number pad keys carry KeypadModifier, so it is ignored; with Shift, Ctrl or Alt held the key
    // is left to the member itself.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const QList<QWidget *> all = reachable();
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!options_.horizontal) return false;
        move(w, key->key() == Qt::Key_Right ? 1 : -1);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!options_.vertical) return false;
        move(w, key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Home:
        if (all.isEmpty()) return false;
        // With no starting member, a step of 1 lands on the first one, and the -1 of End on the
        // last.
        move(nullptr, 1);
        return true;
    case Qt::Key_End:
        if (all.isEmpty()) return false;
        move(nullptr, -1);
        return true;
    default: return false;
    }
}
