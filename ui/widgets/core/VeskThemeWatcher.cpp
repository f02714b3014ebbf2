#include "ui/widgets/core/VeskThemeWatcher.h"

#include "ui/theme/VeskTheme.h"

#include <QEvent>
#include <QWidget>

VeskThemeWatcher::VeskThemeWatcher(QWidget *owner, std::function<void()> onChange)
    : QObject(owner), owner_(owner), onChange_(std::move(onChange)) {
    owner_->installEventFilter(this);
    subscribe();
}

const VeskThemeData &VeskThemeWatcher::data() const { return VeskTheme::of(owner_); }

void VeskThemeWatcher::subscribe() {
    VeskTheme *now = &VeskTheme::holderFor(owner_);
    if (now == holder_) return;
    const bool moved = !holder_.isNull();
    disconnect(connection_);
    holder_ = now;
    connection_ = connect(now, &VeskTheme::changed, this, [this] { onChange_(); });
    if (moved) onChange_();
}

bool VeskThemeWatcher::eventFilter(QObject *watched, QEvent *event) {
    if (watched == owner_ && event->type() == QEvent::ParentChange) subscribe();
    return false;
}
