/*
 * Keeps a window's overlay layers as its children, raised in the order of their kinds. add()
 * records, shows and stacks a layer, and an event filter on the window queues a new stacking when
 * other widgets join it. The same filter, also put on the toast bar, turns their size changes and
 * the bar's moves into resized().
 */
#include "ui/widgets/core/VeskOverlayHost.h"

#include <QChildEvent>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
const char *const kHostName = "veskOverlayHost";
} // namespace

VeskOverlayHost::VeskOverlayHost(QWidget *window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kHostName));
    window_->installEventFilter(this);
}

VeskOverlayHost *VeskOverlayHost::of(QWidget *widget) {
    if (!widget) return nullptr;
    QWidget *window = widget->window();
    // Only direct children are searched, so the host of another window nested under this one is
    // not taken for it.
    if (auto *host = window->findChild<VeskOverlayHost *>(QLatin1String(kHostName), Qt::FindDirectChildrenOnly))
        return host;
    return new VeskOverlayHost(window);
}

void VeskOverlayHost::add(QWidget *layer, Layer kind) {
    layer->setParent(window_);
    // The focus ring finds the layer that holds a control by this mark.
    if (kind != Layer::focus) layer->setProperty("veskOverlayLayer", true);
    // A layer added again keeps its first kind and its place in the list.
    const bool known =
        std::any_of(entries_.begin(), entries_.end(), [layer](const Entry &e) { return e.widget == layer; });
    if (!known) {
        entries_.append({layer, kind});
        // The QPointer is already null when destroyed() is emitted, so dropping the null entries
        // drops this layer.
        connect(layer, &QObject::destroyed, this,
                [this] { entries_.removeIf([](const Entry &e) { return e.widget.isNull(); }); });
    }
    layer->show();
    restack();
}

void VeskOverlayHost::remove(QWidget *layer) {
    entries_.removeIf([layer](const Entry &e) { return e.widget == layer; });
}

QList<QWidget *> VeskOverlayHost::layers(Layer kind) const {
    QList<QWidget *> out;
    for (const Entry &e : entries_)
        if (e.widget && e.kind == kind) out.append(e.widget);
    return out;
}

QPoint VeskOverlayHost::fromGlobal(const QPoint &global) const { return window_->mapFromGlobal(global); }

void VeskOverlayHost::restack() {
    restackQueued_ = false;
    // Each raise() puts a widget above all its siblings, so going from the lowest kind up leaves
    // tooltips on top; within a kind, the layer added last ends highest.
    for (int k = int(Layer::focus); k <= int(Layer::tooltip); ++k)
        for (const Entry &e : entries_)
            if (e.widget && int(e.kind) == k) e.widget->raise();
}

void VeskOverlayHost::keepToastsBelow(QWidget *bar) {
    if (toastBar_) toastBar_->removeEventFilter(this);
    toastBar_ = bar;
    // A larger text size makes the bar taller: the toasts follow it.
    if (bar) bar->installEventFilter(this);
    emit resized();
}

int VeskOverlayHost::toastTop() const {
    // mapTo() needs the window to be an ancestor of the bar, so a bar now in another window counts
    // as none.
    if (!toastBar_ || !toastBar_->isVisible() || toastBar_->window() != window_) return 0;
    return toastBar_->mapTo(window_, QPoint(0, toastBar_->height())).y();
}

void VeskOverlayHost::holdToasts(bool held) {
    if (held == toastsHeld_) return;
    toastsHeld_ = held;
    emit toastsHeldChanged();
}

bool VeskOverlayHost::eventFilter(QObject *watched, QEvent *event) {
    if (watched == toastBar_ && watched != window_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) emit resized();
        return false;
    }
    if (watched != window_) return false;
    switch (event->type()) {
    case QEvent::Resize: emit resized(); break;
    case QEvent::ChildAdded: {
        // Content added after a layer would paint over it; lift the layers again
        // once the new child is in place.
        auto *child = static_cast<QChildEvent *>(event)->child();
        const bool isLayer =
            std::any_of(entries_.begin(), entries_.end(), [child](const Entry &e) { return e.widget == child; });
        // The flag stays set until restack() runs, so three widgets added in one go queue a single
        // timer.
        if (!isLayer && child->isWidgetType() && !entries_.isEmpty() && !restackQueued_) {
            restackQueued_ = true;
            QTimer::singleShot(0, this, &VeskOverlayHost::restack);
        }
        break;
    }
    default: break;
    }
    return false;
}
