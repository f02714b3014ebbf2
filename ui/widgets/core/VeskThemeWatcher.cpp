/*
 * Follows the theme holder found for the owner: a parent change looks it up again, and a new
 * holder or its changed signal ends in the callback.
 */
#include "ui/widgets/core/VeskThemeWatcher.h"

#include "ui/theme/VeskTheme.h"

#include <QEvent>
#include <QWidget>

VeskThemeWatcher::VeskThemeWatcher(QWidget *owner, std::function<void()> onChange)
    : QObject(owner), owner_(owner), onChange_(std::move(onChange)) {
    owner_->installEventFilter(this);
    subscribe();
    // Must follow subscribe(), as sizeKey() dereferences holder_.
    seen_ = sizeKey();
}

const VeskThemeData &VeskThemeWatcher::data() const { return VeskTheme::of(owner_); }

qreal VeskThemeWatcher::textScale() const { return VeskTheme::holderFor(owner_).textScale(); }

void VeskThemeWatcher::subscribe() {
    VeskTheme *now = &VeskTheme::holderFor(owner_);
    if (now == holder_) return;
    // Null during the constructor's call, so onChange_ doesn't run on a half-built owner.
    const bool moved = !holder_.isNull();
    disconnect(connection_);
    holder_ = now;
    connection_ = connect(now, &VeskTheme::changed, this, [this] { changed(false); });
    if (moved) changed(true);
}

VeskThemeWatcher::SizeKey VeskThemeWatcher::sizeKey() const {
    const VeskThemeData &d = holder_->data();
    return {holder_.data(), d.style(), d.font(), holder_->kitTextScale()};
}

void VeskThemeWatcher::changed(bool moved) {
    const SizeKey now = sizeKey();
    // Settled before onChange_, which may ask for it; an equal key under the same holder gives
    // false.
    sizesMoved_ = moved || !(now == seen_);
    seen_ = now;
    onChange_();
}

// Returns false so the owner still receives the event.
bool VeskThemeWatcher::eventFilter(QObject *watched, QEvent *event) {
    if (watched == owner_ && event->type() == QEvent::ParentChange) subscribe();
    return false;
}
