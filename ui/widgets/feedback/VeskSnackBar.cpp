/*
 * Shows one message at a time along the bottom of a window and keeps the rest in a queue per
 * overlay. enqueue stores the message and shows it at once when the snackbar layer is empty. The
 * bar's timer and its × both end in dismiss, which hides the bar and, once the object is
 * destroyed, lets showNext take the next message. The queues are shared static state keyed by the
 * overlay's address, so an entry must go when its overlay does.
 */
#include "ui/widgets/feedback/VeskSnackBar.h"

#include "core/utils/Clock.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPainter>

namespace {
// Messages waiting while a bar shows, per window.
QHash<VeskOverlayHost *, QQueue<QString>> &waiting() {
    static QHash<VeskOverlayHost *, QQueue<QString>> map;
    return map;
}
} // namespace

VeskSnackBar::VeskSnackBar(VeskOverlayHost *overlay, const QString &message)
    : overlay_(overlay), text_(VeskText::primary13(message)), timer_(new Timer(this)) {
    setObjectName(QStringLiteral("veskSnackBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 8, 0);
    // The row has no vertical margins; the text box brings its own 10 above and below, so the text
    // sets the height of the bar as it wraps.
    row->setSpacing(12);
    auto *textBox = new QWidget;
    auto *tl = new QVBoxLayout(textBox);
    tl->setContentsMargins(0, 10, 0, 10);
    tl->addWidget(text_);
    row->addWidget(textBox, 1);
    auto *icon = new VeskSvgView(VeskSvgAsset::x, std::nullopt, false, QSizeF(24, 24));
    icon->setTintRole(&VeskColor::textSecondary);
    auto *close = new VeskTappable(icon, [this] { dismiss(); });
    close->setObjectName(QStringLiteral("snackBarClose"));
    // A passing message never takes the focus from what the user is doing.
    close->setTabStop(false);
    row->addWidget(close, 0, Qt::AlignVCenter);
    timer_->setSingleShot(true);
    connect(timer_, &Timer::timeout, this, &VeskSnackBar::dismiss);
    connect(overlay_, &VeskOverlayHost::resized, this, &VeskSnackBar::place);
    timer_->start(kDurationMs);
    VeskAccessible::announce(this);
}

VeskSnackBar *VeskSnackBar::current(QWidget *anyWidgetInWindow) {
    VeskOverlayHost *overlay = VeskOverlayHost::of(anyWidgetInWindow);
    if (!overlay) return nullptr;
    // Other widgets in the layer are skipped, so a null result means no bar, not an empty layer.
    for (QWidget *w : overlay->layers(VeskOverlayHost::Layer::snackbar))
        if (auto *bar = qobject_cast<VeskSnackBar *>(w)) return bar;
    return nullptr;
}

QString VeskSnackBar::message() const { return text_->text(); }

void VeskSnackBar::enqueue(VeskOverlayHost *overlay, const QString &message) {
    waiting()[overlay].enqueue(message);
    if (overlay->layers(VeskOverlayHost::Layer::snackbar).isEmpty()) showNext(overlay);
}

void VeskSnackBar::showNext(VeskOverlayHost *overlay) {
    auto it = waiting().find(overlay);
    if (it == waiting().end()) return;
    // A queue stays in the map only while messages wait in it: an empty one is erased here, and
    // one emptied by the dequeue below is erased there.
    if (it->isEmpty()) {
        waiting().erase(it);
        return;
    }
    const QString message = it->dequeue();
    if (it->isEmpty()) waiting().erase(it);
    auto *bar = new VeskSnackBar(overlay, message);
    // Drops what still waits for an overlay that goes away; its address must not stay behind as a
    // key.
    QObject::connect(overlay, &QObject::destroyed, [overlay] { waiting().remove(overlay); });
    overlay->add(bar, VeskOverlayHost::Layer::snackbar);
    bar->place();
}

void VeskSnackBar::dismiss() {
    // The timer and the × may both get here. A second pass would connect to destroyed again, and
    // two waiting messages would then be shown for one closed bar.
    if (dismissed_) return;
    dismissed_ = true;
    timer_->stop();
    hide();
    deleteLater();
    // Copied to a local because the lambda runs while this bar is being destroyed and must not
    // read its members. With the overlay as context, the connection ends when the overlay does.
    VeskOverlayHost *overlay = overlay_;
    // The next bar appears once this one is gone from the overlay.
    connect(this, &QObject::destroyed, overlay, [overlay] { showNext(overlay); });
}

void VeskSnackBar::place() {
    const QSize window = overlay_->window()->size();
    // heightForWidth gives -1 when the layout does not depend on the width; the size hint then
    // decides. Otherwise the larger wins, so a long message that wraps in a narrow window makes
    // the bar taller.
    const int h = qMax(heightForWidth(window.width()), sizeHint().height());
    setGeometry(0, window.height() - h, window.width(), h);
}

void VeskSnackBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    VeskBoxDecoration d;
    d.color = theme().colors().surface;
    // In a bevelled look the bar is a raised panel, or it would vanish on the page.
    if (theme().chrome().bevel) d.border = theme().chrome().bevel->raised();
    d.paint(p, QRectF(rect()));
}

void showSnackBar(QWidget *context, const QString &message) {
    if (!context) return;
    VeskOverlayHost *overlay = VeskOverlayHost::of(context);
    if (!overlay) return;
    VeskSnackBar::enqueue(overlay, message);
}
