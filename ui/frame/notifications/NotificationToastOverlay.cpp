/*
 * Keeps one card for each toast the provider lists and stacks them at the page's top right corner,
 * in the provider's order. Control runs through two steps: rebuild() matches the cards to the
 * provider's list by key whenever it changes, and relayout() places them and decides which have
 * room. Moves, resizes, shows and hides of the page or its foot bar, and signals from the overlay
 * host, need only the second step. A closed card changes nothing here directly: it asks the
 * provider to drop the toast, and the provider's next change removes the card.
 */
#include "ui/frame/notifications/NotificationToastOverlay.h"

#include "core/providers/notifications/NotificationProvider.h"
#include "core/utils/ServiceLocator.h"
#include "ui/frame/notifications/NotificationBell.h"
#include "ui/frame/notifications/VeskNotification.h"
#include "ui/widgets/core/VeskOverlayHost.h"

#include <QEvent>
#include <QPointer>

NotificationToastOverlay::NotificationToastOverlay(QWidget *page, QWidget *bar, QWidget *foot)
    : QWidget(nullptr), page_(page), bar_(bar), foot_(foot) {
    setObjectName(QStringLiteral("notificationToastOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    attach();
    // The overlay is a child of the host, not of the page, so the page's end has to remove it
    // explicitly.
    connect(page, &QObject::destroyed, this, &QObject::deleteLater);
    page->installEventFilter(this);
    if (foot) foot->installEventFilter(this);
    provider_ = locator().maybeGet<NotificationProvider>();
    // guard_ is the connection's context, so rebuild() cannot be called once guard_ is gone, which
    // happens before the other members are destroyed.
    if (provider_) connect(provider_.get(), &ChangeNotifier::changed, &guard_, [this] { rebuild(); });
    rebuild();
}

NotificationToastOverlay::~NotificationToastOverlay() {
    if (provider_)
        for (quint64 key : std::as_const(waiting_)) provider_->setToastWaiting(key, false);
}

void NotificationToastOverlay::attach() {
    VeskOverlayHost *host = page_ ? VeskOverlayHost::of(page_) : nullptr;
    if (!host || host == host_) return;
    if (host_) {
        // The old host is disconnected before the move, otherwise its resizes would go on laying
        // out a column that now belongs to another window.
        disconnect(host_, nullptr, this, nullptr);
        host_->remove(this);
    }
    host_ = host;
    host->add(this, VeskOverlayHost::Layer::toast);
    if (bar_) host->keepToastsBelow(bar_);
    connect(host, &VeskOverlayHost::resized, this, &NotificationToastOverlay::relayout);
    connect(host, &VeskOverlayHost::toastsHeldChanged, this, &NotificationToastOverlay::relayout);
}

// In the order shown, top card first. Cards waiting for room are included.
QList<VeskNotification *> NotificationToastOverlay::cards() const {
    QList<VeskNotification *> out;
    for (quint64 key : order_) out << cards_.value(key);
    return out;
}

bool NotificationToastOverlay::event(QEvent *event) {
    // A card's words take another height (a text size, a look): the column
    // is laid out again in place, the cards shown as they were.
    if (event->type() == QEvent::LayoutRequest) relayout();
    return QWidget::event(event);
}

bool NotificationToastOverlay::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == page_ || watched == foot_) && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                                                   event->type() == QEvent::Show || event->type() == QEvent::Hide))
        relayout();
    return QWidget::eventFilter(watched, event);
}

void NotificationToastOverlay::rebuild() {
    QList<quint64> next;
    if (provider_) {
        for (const NotificationToast &toast : provider_->toasts()) {
            next << toast.key;
            // A key seen before keeps its card, and with it a drag in progress and the mark that
            // it was announced.
            if (cards_.contains(toast.key)) continue;
            QPointer<NotificationProvider> provider(provider_.get());
            const quint64 key = toast.key;
            // The toast is closed by key, not by the message passed in, so two toasts with the
            // same words stay apart. The weak pointer lets the callback do nothing once the
            // provider is gone.
            auto onClose = [provider, key](const QString &) {
                if (provider) provider->closeToast(key);
            };
            auto *card = new VeskNotification(toast.title, toast.message, toast.dialogType, onClose, toast.links,
                                              toast.onPressed, this);
            cards_.insert(key, card);
        }
    }
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (next.contains(it.key())) {
            ++it;
            continue;
        }
        // Deletion is deferred because this can run inside the card's own mouse handler, by way of
        // close() and the provider. Hiding takes it off the screen at once.
        it.value()->deleteLater();
        it.value()->hide();
        // Without this the destructor would still report on a toast that has left.
        waiting_.remove(it.key());
        it = cards_.erase(it);
    }
    order_ = next;
    QStringList titles;
    for (quint64 key : std::as_const(order_)) titles << cards_.value(key)->title();
    const QStringList places = notificationPlaces(titles);
    for (qsizetype i = 0; i < order_.size(); ++i) cards_.value(order_[i])->setPlace(places[i]);
    relayout();
}

void NotificationToastOverlay::relayout() {
    if (!page_ || order_.isEmpty() || !page_->isVisible()) {
        hide();
        return;
    }
    // Checked again on every layout, since the page may have moved to another window; the
    // coordinates below are taken in the parent this settles.
    attach();
    if (host_ && host_->toastsHeld()) {
        hide();
        return;
    }
    const int width = VeskNotification::kWidth;
    QPoint pageTopRight = page_->mapTo(parentWidget(), page_->rect().topRight());
    // Below the window's top bar, whose bell stays within reach.
    if (host_) pageTopRight.setY(std::max(pageTopRight.y(), host_->toastTop()));
    // The cards' shadow room stays inside the 24-px edge.
    const int top = pageTopRight.y() + kEdge - VeskNotification::kShadowRoom / 2;
    // The column ends above the page's bottom bar (else the window's foot):
    // a card that would reach past it waits, hidden and with its clock held,
    // until those above it leave; the newest always shows.
    int foot = page_->mapTo(parentWidget(), QPoint(0, page_->height())).y();
    if (foot_ && foot_->isVisibleTo(page_)) foot = foot_->mapTo(parentWidget(), QPoint(0, 0)).y();
    if (QWidget *window = parentWidget()) foot = std::min(foot, window->height());
    const int limit = foot - kGap;
    // y is the next card's top within the column. The first card has y 0 and so is exempt from the
    // room test. With top 19, a foot at 600 and cards 100 high, limit is 592 and cards start at 0,
    // 88, 176 and so on: the sixth gives 19 + 440 + 90 = 549 and fits, the seventh gives 637 and
    // waits.
    int y = 0;
    bool full = false;
    for (quint64 key : std::as_const(order_)) {
        VeskNotification *card = cards_.value(key);
        const int h = card->heightForWidth(width);
        // Once one card lacks room, all after it wait too, even a shorter one, so the order has no
        // holes.
        full = full || (y > 0 && top + y + h - VeskNotification::kShadowRoom > limit);
        // A toast held back keeps its five seconds for when it shows.
        if (full != waiting_.contains(key)) {
            if (full) waiting_.insert(key);
            else waiting_.remove(key);
            if (provider_) provider_->setToastWaiting(key, full);
        }
        if (full) {
            // An explicit hide is needed even for a new card: Qt would otherwise show it together
            // with its parent.
            card->hide();
            continue;
        }
        card->setGeometry(0, y, width, h);
        card->show();
        // Neighbouring widgets overlap by 12 px, because each carries 20 px of shadow room in its
        // height. A card's frame ends 15 px above its widget's bottom and the next starts 5 px
        // below its top, which leaves the 8 px gap.
        y += h + kGap - 2 * VeskNotification::kShadowRoom;
    }
    // Takes back the last step's gap and overlap, so the column ends exactly at the bottom of the
    // last card shown.
    const int height = y - kGap + 2 * VeskNotification::kShadowRoom;
    // topRight() is the last pixel inside the page, hence the + 1. The widget reaches 10 px past
    // the 24 px edge, and the card's own inset brings its frame back to it.
    setGeometry(pageTopRight.x() + 1 - kEdge - width + VeskNotification::kShadowRoom, top, width, height);
    show();
    raise();
}
