#include "ui/widgets/core/VeskTabOrder.h"

#include <QWidget>

namespace {
// The Tab stops inside `root`, in their current order.
QList<QWidget *> stopsIn(QWidget *root) {
    QList<QWidget *> out;
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain())
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) out.append(w);
    return out;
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
