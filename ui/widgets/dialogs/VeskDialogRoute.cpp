#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include "core/utils/SignalOrDestroyed.h"

#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskFocusToCome.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskTabOrder.h"
#include "ui/widgets/dialogs/VeskDialogSeam.h"
#include "ui/widgets/feedback/VeskTooltip.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
// Room the dialog keeps from the window's edges.
constexpr int kInsetH = 40;
constexpr int kInsetV = 24;

// A soft blur of about `radius` px: scaling down and back up smoothly costs
// one small image per dialog, not a per-pixel kernel.
QImage blurImage(const QImage &src, int radius) {
    if (src.isNull()) return src;
    const qreal factor = 1.0 / qMax(2, radius);
    const QImage small = src.scaled(qMax(1, int(src.width() * factor)), qMax(1, int(src.height() * factor)),
                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return small.scaled(src.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The window as it stays under a new dialog: its content and the dialogs
// already open (those under `dialog`, when it is open already), without what
// only passes over it (toasts, tooltips, the snackbar, the focus ring), which
// would stay frozen in the picture after they went.
QImage lastingPicture(VeskOverlayHost *overlay, const QWidget *dialog = nullptr) {
    QWidget *window = overlay->window();
    QList<QWidget *> passing;
    for (auto kind : {VeskOverlayHost::Layer::focus, VeskOverlayHost::Layer::snackbar, VeskOverlayHost::Layer::toast,
                      VeskOverlayHost::Layer::tooltip})
        passing += overlay->layers(kind);
    const qreal ratio = window->devicePixelRatioF();
    QImage image((QSizeF(window->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    window->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    for (QObject *o : window->children()) {
        auto *child = qobject_cast<QWidget *>(o);
        // The window's children are in their stacking order.
        if (dialog && child == dialog) break;
        if (!child || child->isWindow() || !child->isVisible() || passing.contains(child)) continue;
        child->render(&p, child->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return image;
}
} // namespace

VeskDialogRoute::VeskDialogRoute(VeskOverlayHost *overlay, const QString &title, QWidget *content,
                                 VeskDialogRouteOptions options)
    : overlay_(overlay), title_(title), content_(content), options_(options) {
    setObjectName(QStringLiteral("veskDialogRoute"));
    setFocusPolicy(Qt::StrongFocus);
    VeskAccessible::install();
    overlay_->closeMenus();
    // A tooltip speaks for a control the dialog now covers.
    VeskTooltip::dismissAllIn(overlay_->window());
    returnFocus_ = QApplication::focusWidget();
    // A menu closed for its entry (the entry holding the focus, hidden with
    // it) names where the focus goes back.
    if (returnFocus_ && !returnFocus_->isVisible())
        for (QWidget *w = returnFocus_; w; w = w->parentWidget())
            if (auto *to = qobject_cast<QWidget *>(w->property(kReturnFocusProperty).value<QObject *>())) {
                returnFocus_ = to;
                break;
            }
    // The page as it is now, blurred once; the barrier darkens it further.
    if (options_.blur) blurred_ = blurImage(lastingPicture(overlay_), 6);
    content_->setParent(this);
    overlay_->add(this, VeskOverlayHost::Layer::dialog);
    connect(overlay_, &VeskOverlayHost::resized, this, &VeskDialogRoute::relayout);
    relayout();
    content_->show();
    if (options_.takeFocus) takeFirstFocus();
    connect(qApp, &QApplication::focusChanged, &guard_, [this](QWidget *old, QWidget *now) {
        // A control of the dialog that went away leaves the focus nowhere:
        // it comes back to the dialog once that control is gone.
        if (!now && old && (old == this || isAncestorOf(old)))
            QMetaObject::invokeMethod(
                &guard_,
                [this] {
                    if (!closed_ && !QApplication::focusWidget() && window()->isActiveWindow()) pullFocusIn();
                },
                Qt::QueuedConnection);
        keepFocusIn(now);
    });
}

QList<QWidget *> VeskDialogRoute::tabChain() const {
    QList<QWidget *> out;
    for (QWidget *w : veskReadingOrder(const_cast<VeskDialogRoute *>(this)))
        if (w->isEnabled()) out.append(w);
    return out;
}

bool VeskDialogRoute::mayHoldFocus(QWidget *w) const {
    // Its own controls, and those of what opened over it: a menu, a toast,
    // a dialog opened from it.
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (p == this) return true;
        if (p->isWindow()) return false;
        if (p->parentWidget() == parentWidget() && p->property("veskOverlayLayer").toBool()) {
            const auto *dialog = qobject_cast<const VeskDialogRoute *>(p);
            if (!dialog) return true;
            const QList<VeskDialogRoute *> open = openIn(const_cast<VeskDialogRoute *>(this));
            return open.indexOf(dialog) > open.indexOf(const_cast<VeskDialogRoute *>(this));
        }
    }
    return false;
}

void VeskDialogRoute::keepFocusIn(QWidget *now) {
    // A modal dialog: the focus never goes to the page behind it, whether a
    // control inside it went away, the page took the focus or Tab started
    // from nothing.
    if (closed_ || !isVisible() || !now || now->window() != window() || mayHoldFocus(now)) return;
    pullFocusIn();
}

void VeskDialogRoute::pullFocusIn() {
    const QList<QWidget *> chain = tabChain();
    if (!chain.isEmpty()) chain.first()->setFocus(Qt::TabFocusReason);
    else setFocus(Qt::OtherFocusReason);
}

void VeskDialogRoute::takeFirstFocus() {
    const QList<QWidget *> chain = tabChain();
    QWidget *first = nullptr;
    for (QWidget *w : chain)
        if (w->property("veskAutofocus").toBool()) {
            first = w;
            break;
        }
    if (!first)
        for (QWidget *w : chain)
            if (auto *b = qobject_cast<VeskButton *>(w); b && b->isDefault()) {
                first = w;
                break;
            }
    if (!first && !chain.isEmpty()) first = chain.first();
    if (first) first->setFocus(Qt::PopupFocusReason);
    else setFocus(Qt::PopupFocusReason);
}

bool VeskDialogRoute::focusNextPrevChild(bool next) {
    // A closing dialog hands the focus on itself, not to one of its hidden controls.
    if (closed_) return true;
    // Tab goes round the dialog's own controls and never to the page below.
    const QList<QWidget *> chain = tabChain();
    if (chain.isEmpty()) return true;
    const int at = int(chain.indexOf(QApplication::focusWidget()));
    const int n = int(chain.size());
    const int to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QCoro::Task<QVariant> VeskDialogRoute::open(QWidget *context, const QString &title, std::function<QWidget *()> builder,
                                            VeskDialogRouteOptions options) {
    const QString kind = options.bottomSheetMaxHeight > 0 ? QStringLiteral("sheet") : QStringLiteral("dialog");
    if (!options.fullPage)
        if (const std::optional<QVariant> answer = VeskDialogSeam::take(kind, title)) co_return *answer;
    VeskOverlayHost *overlay = VeskOverlayHost::of(context);
    if (!overlay) co_return QVariant();
    QPointer<VeskDialogRoute> route = new VeskDialogRoute(overlay, title, builder(), options);
    // A dialog destroyed without closing (its window went away) answers nothing.
    const std::optional<QVariant> value = co_await signalOrDestroyed(route.data(), &VeskDialogRoute::closed);
    if (!value) co_return QVariant();
    co_return QVariant(*value);
}

VeskDialogRoute *VeskDialogRoute::holding(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *route = qobject_cast<VeskDialogRoute *>(w)) return route;
    return nullptr;
}

bool VeskDialogRoute::closeOf(QWidget *widget, const QVariant &value) {
    VeskDialogRoute *route = holding(widget);
    if (route) route->close(value);
    return route;
}

void VeskDialogRoute::setDismissibleOf(QWidget *widget, bool dismissible) {
    if (VeskDialogRoute *route = holding(widget)) route->options_.barrierDismissible = dismissible;
}

QWidget *VeskDialogRoute::returnFocusOf(QWidget *widget) {
    VeskDialogRoute *route = holding(widget);
    return route ? route->returnFocus_.data() : nullptr;
}

void VeskDialogRoute::setReturnFocusOf(QWidget *widget, QWidget *to) {
    if (VeskDialogRoute *route = holding(widget)) route->returnFocus_ = to;
}

void VeskDialogRoute::retakeBackdrop() {
    if (!options_.blur || closed_) return;
    blurred_ = blurImage(lastingPicture(overlay_, this), 6);
    update();
}

QList<VeskDialogRoute *> VeskDialogRoute::openIn(QWidget *anyWidgetInWindow) {
    QList<VeskDialogRoute *> out;
    VeskOverlayHost *overlay = VeskOverlayHost::of(anyWidgetInWindow);
    if (!overlay) return out;
    for (QWidget *w : overlay->layers(VeskOverlayHost::Layer::dialog))
        if (auto *r = qobject_cast<VeskDialogRoute *>(w); r && !r->isClosed()) out.append(r);
    return out;
}

void VeskDialogRoute::close(const QVariant &value) {
    if (closed_) return;
    const bool hadFocus = isAncestorOf(QApplication::focusWidget()) || hasFocus();
    // Hidden, the dialog keeps the focus without a word to a screen reader
    // (no control of it is offered the focus on the way out) until the
    // focus goes back where it was.
    closed_ = true;
    hide();
    if (hadFocus && returnFocus_ && returnFocus_->isVisible()) returnFocus_->setFocus(Qt::PopupFocusReason);
    emit closed(value);
    deleteLater();
}

void VeskDialogRoute::closeOfThen(QWidget *widget, const std::function<void()> &then) {
    VeskDialogRoute *route = nullptr;
    for (QWidget *w = widget; w && !route; w = w->parentWidget()) route = qobject_cast<VeskDialogRoute *>(w);
    QPointer<QWidget> back;
    if (route && !route->closed_) {
        back = std::exchange(route->returnFocus_, nullptr);
        route->close();
    }
    if (then) then();
    // Still on the closed dialog's hidden controls (or nowhere): back where
    // it was, unless what `then` showed places the focus once it has loaded.
    const QWidget *focus = QApplication::focusWidget();
    if (back && back->isVisible() && (!focus || !focus->isVisible()) && !VeskFocusToCome::in(back->window()))
        back->setFocus(Qt::PopupFocusReason);
}

void VeskDialogRoute::relayout() {
    QWidget *window = overlay_->window();
    setGeometry(window->rect());
    if (options_.fullPage) {
        content_->setGeometry(rect());
        return;
    }
    if (options_.bottomSheetMaxHeight > 0) {
        const int most = int(height() * options_.bottomSheetMaxHeight);
        int want = content_->hasHeightForWidth() ? content_->heightForWidth(width()) : content_->sizeHint().height();
        want = qBound(qMin(content_->minimumSizeHint().height(), most), want, most);
        content_->setGeometry(QRect(0, height() - want, width(), want));
        return;
    }
    const QSize room(qMax(0, width() - 2 * kInsetH), qMax(0, height() - 2 * kInsetV));
    QSize want = content_->sizeHint().boundedTo(content_->maximumSize());
    // A least size set on the content (a palette of fixed width) holds over
    // its layout's hint, or a narrower hint (no result) would centre a box
    // that the content then overruns to the right.
    want = want.expandedTo(content_->minimumSizeHint()).expandedTo(content_->minimumSize()).boundedTo(room);
    if (content_->hasHeightForWidth()) want.setHeight(qMin(room.height(), content_->heightForWidth(want.width())));
    int top = (height() - want.height()) / 2;
    if (options_.keepTop) {
        if (keptTop_ < 0 || keptFor_ != size()) keptFor_ = size();
        else top = qMax(kInsetV, qMin(keptTop_, height() - kInsetV - want.height()));
        keptTop_ = top;
    }
    content_->setGeometry(QRect(QPoint((width() - want.width()) / 2, top), want));
}

bool VeskDialogRoute::event(QEvent *event) {
    // The content asks for another size (an error line shows, a result
    // arrives): the dialog takes it at once instead of squeezing it.
    if (event->type() == QEvent::LayoutRequest) relayout();
    return QWidget::event(event);
}

void VeskDialogRoute::paintEvent(QPaintEvent *) {
    if (options_.fullPage) return;
    QPainter p(this);
    if (!blurred_.isNull()) p.drawImage(rect(), blurred_);
    p.fillRect(rect(), options_.barrier);
}

void VeskDialogRoute::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (options_.barrierDismissible && !content_->geometry().contains(event->position().toPoint())) close();
}

void VeskDialogRoute::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Escape) {
        // Kept from the page below also when the dialog may not be dismissed.
        event->accept();
        if (options_.barrierDismissible) close();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        if (event->isAutoRepeat()) return;
        for (VeskButton *b : content_->findChildren<VeskButton *>())
            if (b->isDefault() && b->isVisible() && !b->isDisabled()) {
                b->click();
                return;
            }
        return;
    }
    QWidget::keyPressEvent(event);
}
