#include "ui/widgets/core/VeskTabOrder.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <map>

namespace {
const char *const kReadLastIn = "veskReadLastIn";
const char *const kReadInOrder = "veskReadInOrder";

using ReadOrder = QList<QPointer<QWidget>>;

// The Tab stops inside `root`, in their current order.
QList<QWidget *> stopsIn(QWidget *root) {
    QList<QWidget *> out;
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain())
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) out.append(w);
    return out;
}

bool isStop(const QWidget *w) { return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy(); }

// Two boxes lie on one line when they share at least half of the lower one's height.
bool onOneLine(const QRect &a, const QRect &b) {
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    return overlap > 0 && 2 * overlap >= std::min(a.height(), b.height());
}

// Children placed by hand, in reading order of where they are: by their top
// edge, each line (children beside the first one of it) left to right.
// Children at the same place keep the order they were added in (a layer over
// the content).
QList<QWidget *> byPlace(QList<QWidget *> shown) {
    std::stable_sort(shown.begin(), shown.end(), [](const QWidget *a, const QWidget *b) {
        const QRect ra = a->geometry(), rb = b->geometry();
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    QList<QWidget *> out;
    out.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size();) {
        const QRect first = shown[i]->geometry();
        qsizetype end = i + 1;
        while (end < shown.size() && onOneLine(first, shown[end]->geometry())) ++end;
        QList<QWidget *> line = shown.mid(i, end - i);
        std::stable_sort(line.begin(), line.end(), [](const QWidget *a, const QWidget *b) {
            const QRect ra = a->geometry(), rb = b->geometry();
            return ra.left() != rb.left() ? ra.left() < rb.left() : ra.top() < rb.top();
        });
        out.append(line);
        i = end;
    }
    return out;
}

// The children of `parent` that `layout` places, in the order it reads: a
// box down or across (reversed when it runs up or to the left), a grid row
// by row, nested layouts in their place.
void byLayout(QLayout *layout, QWidget *parent, QList<QWidget *> &out) {
    QList<QLayoutItem *> items;
    for (int i = 0; i < layout->count(); ++i) items.append(layout->itemAt(i));
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        QList<std::pair<std::pair<int, int>, QLayoutItem *>> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            cells.append({{row, column}, grid->itemAt(i)});
        }
        std::stable_sort(cells.begin(), cells.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        items.clear();
        for (const auto &c : cells) items.append(c.second);
    } else if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
        if (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop)
            std::reverse(items.begin(), items.end());
    }
    for (QLayoutItem *item : items) {
        if (QWidget *w = item->widget()) {
            if (w->parentWidget() == parent && !w->isHidden() && !w->isWindow()) out.append(w);
        } else if (QLayout *inner = item->layout()) {
            byLayout(inner, parent, out);
        }
    }
}

// The shown children of `parent` in reading order: those its layout places
// in the layout's order, then the others by where they are (hand-placed
// children, and the layers over a window's content).
QList<QWidget *> childrenInReadingOrder(QWidget *parent) {
    QList<QWidget *> out;
    if (QLayout *layout = parent->layout()) byLayout(layout, parent, out);
    QSet<QWidget *> placed(out.begin(), out.end());
    for (const QPointer<QWidget> &w : parent->property(kReadInOrder).value<ReadOrder>())
        if (w && w->parentWidget() == parent && !w->isHidden() && !w->isWindow() && !placed.contains(w)) {
            out.append(w);
            placed.insert(w);
        }
    QList<QWidget *> rest;
    for (QObject *o : parent->children())
        if (o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (!w->isHidden() && !w->isWindow() && !placed.contains(w)) rest.append(w);
        }
    out.append(byPlace(rest));
    return out;
}

// Stops held back until the subtree of a widget was read (see veskReadLastIn).
using Deferred = std::map<QWidget *, QList<QWidget *>>;

void collect(QWidget *parent, QList<QWidget *> &out, Deferred &deferred) {
    for (QWidget *child : childrenInReadingOrder(parent)) {
        auto *until = qobject_cast<QWidget *>(child->property(kReadLastIn).value<QObject *>());
        QList<QWidget *> &sink = until && until->isAncestorOf(child) ? deferred[until] : out;
        if (isStop(child)) sink.append(child);
        collect(child, sink, deferred);
    }
    if (const auto held = deferred.find(parent); held != deferred.end()) {
        out.append(held->second);
        deferred.erase(held);
    }
}
} // namespace

void veskTabInPlace(QWidget *container, const QList<QWidget *> &leading) {
    if (!container) return;
    QList<QWidget *> order;
    for (QWidget *part : leading)
        if (part && container->isAncestorOf(part)) order.append(stopsIn(part));
    for (QWidget *w : stopsIn(container))
        if (!order.contains(w)) order.append(w);
    if (order.isEmpty()) return;
    // Qt moves a widget only behind another one that takes the focus: the
    // container lends itself that policy for the moves.
    const Qt::FocusPolicy policy = container->focusPolicy();
    if (policy == Qt::NoFocus) container->setFocusPolicy(Qt::TabFocus);
    QWidget *prev = container;
    for (QWidget *w : order) {
        QWidget::setTabOrder(prev, w);
        prev = w;
    }
    if (policy == Qt::NoFocus) container->setFocusPolicy(Qt::NoFocus);
}

QList<QWidget *> veskReadingOrder(QWidget *root) {
    QList<QWidget *> out;
    Deferred deferred;
    if (root) collect(root, out, deferred);
    return out;
}

void veskReadInOrder(QWidget *container, const QList<QWidget *> &order) {
    if (!container) return;
    ReadOrder kept(order.begin(), order.end());
    container->setProperty(kReadInOrder, order.isEmpty() ? QVariant() : QVariant::fromValue(kept));
}

void veskReadLastIn(QWidget *widget, QWidget *container) {
    widget->setProperty(kReadLastIn, QVariant::fromValue<QObject *>(container));
}

void veskSortTabChain(QWidget *window) {
    if (!window) return;
    window = window->window();
    const QList<QWidget *> wanted = veskReadingOrder(window);
    if (wanted.size() < 2) return;
    const QSet<QWidget *> members(wanted.begin(), wanted.end());
    QList<QWidget *> now;
    now.reserve(wanted.size());
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (members.contains(w)) now.append(w);
    if (now == wanted) return;
    for (qsizetype i = 1; i < wanted.size(); ++i) QWidget::setTabOrder(wanted[i - 1], wanted[i]);
}

bool veskFocusFirstIn(QWidget *root, Qt::FocusReason reason) {
    if (!root || !root->isVisible()) return false;
    for (QWidget *w : veskReadingOrder(root)) {
        QWidget *target = w->focusProxy() ? w->focusProxy() : w;
        if (!target->isEnabled() || !target->isVisible()) continue;
        target->setFocus(reason);
        if (target->window()->focusWidget() == target) return true;
    }
    return false;
}

bool veskHandFocusOn(QWidget *from) {
    if (!from) return false;
    const auto usable = [from](QWidget *w) {
        return w != from && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() && w->isVisible();
    };
    for (QWidget *box = from->parentWidget(); box && !box->isWindow(); box = box->parentWidget())
        for (QWidget *w = from->previousInFocusChain(); w && w != from; w = w->previousInFocusChain())
            if (box->isAncestorOf(w) && usable(w)) {
                w->setFocus(Qt::OtherFocusReason);
                return true;
            }
    return false;
}
