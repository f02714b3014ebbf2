/*
 * Keeps the toasts of one window as a list of entries, each with its card, timer and corner, and
 * places their cards in a layer per corner. enqueue adds a waiting entry and calls relayout, which
 * shows it once there is room and then starts its clock through start. dismiss plays the card out
 * and remove drops the entry; relayout runs again after that and on each animation tick, window
 * resize or change of the held state. Callbacks hold entries weakly, so one that fires late finds
 * nothing to do.
 */
#include "ui/widgets/feedback/VeskToastHost.h"

#include "core/utils/Clock.h"
#include "ui/theme/VeskBoxShadow.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskWidget.h"
#include "ui/widgets/feedback/VeskToastCard.h"

#include <QPainter>
#include <QTimer>

namespace {
const char *const kHostName = "veskToastHost";

// The layer of one corner: holds the cards and draws their shadows.
class ToastLayer : public VeskWidget {
public:
    explicit ToastLayer(QWidget *parent = nullptr) : VeskWidget(parent) {
        setObjectName(QStringLiteral("veskToastLayer"));
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    // The shadows reach past the cards, where a card's own painting would be clipped, so the layer
    // draws them. A parent paints before its children, which puts each shadow under the cards.
    // Opacity and radius follow the card's, so both fade together.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const qreal radius = theme().style() == VeskThemeStyle::dorvaneV2 ? theme().chrome().borderRadius : 8;
        for (QObject *o : children()) {
            auto *card = qobject_cast<VeskToastCard *>(o);
            if (!card || !card->isVisible()) continue;
            p.setOpacity(card->progress());
            VeskBoxShadow{theme().colors().shadow, QPointF(0, 4), 12, 0}.paint(p, QRectF(card->geometry()), radius);
        }
    }
};
} // namespace

VeskToastHost::VeskToastHost(VeskOverlayHost *overlay) : QObject(overlay), overlay_(overlay) {
    setObjectName(QLatin1String(kHostName));
    connect(overlay, &VeskOverlayHost::resized, this, &VeskToastHost::relayout);
    connect(overlay, &VeskOverlayHost::toastsHeldChanged, this, &VeskToastHost::relayout);
}

// One host per overlay, made on first use and found again by name among the overlay's direct
// children. As a child it is deleted with the overlay.
VeskToastHost *VeskToastHost::of(VeskOverlayHost *overlay) {
    if (auto *h = overlay->findChild<VeskToastHost *>(QLatin1String(kHostName), Qt::FindDirectChildrenOnly)) return h;
    return new VeskToastHost(overlay);
}

void VeskToastHost::enqueue(const QString &message, VeskToastVariant variant, VeskToastPosition position) {
    auto entry = std::make_shared<Entry>();
    entry->message = message;
    entry->variant = variant;
    entry->position = position;
    // Appended at the end, which keeps the list in order of arrival; relayout stacks each corner
    // in that order.
    entries_.append(entry);
    QWidget *layer = ensureLayer(position);
    std::weak_ptr<Entry> weak = entry;
    entry->card = new VeskToastCard(
        message, variant,
        [this, weak] {
            if (auto e = weak.lock()) dismiss(e);
        },
        layer);
    connect(entry->card, &VeskToastCard::progressChanged, this, &VeskToastHost::relayout);
    // No clock runs yet: relayout starts the entry when its card first gets a place, so a toast
    // that waits for room still has its full time on screen.
    entry->waiting = true;
    ++revision_;
    relayout();
}

void VeskToastHost::start(const std::shared_ptr<Entry> &entry) {
    std::weak_ptr<Entry> weak = entry;
    // Visible only from the next frame on, so the card animates in from its start.
    QTimer::singleShot(0, this, [this, weak] {
        auto e = weak.lock();
        // The toast may have been dismissed before this turn of the event loop.
        if (!e || !entries_.contains(e)) return;
        e->visible = true;
        if (e->card) e->card->setShown(true);
    });
    entry->timer = new Timer(this);
    entry->timer->setSingleShot(true);
    connect(entry->timer, &Timer::timeout, this, [this, weak] {
        if (auto e = weak.lock()) dismiss(e);
    });
    entry->timer->start(kDurationMs);
}

void VeskToastHost::dismiss(const std::shared_ptr<Entry> &entry) {
    if (entry->timer) {
        entry->timer->stop();
        // Deleted later because dismiss may be running from this very timer's timeout.
        entry->timer->deleteLater();
        entry->timer = nullptr;
    }
    // A visible card first plays out and is removed after kHideMs. One not yet visible, or already
    // on its way out, goes at once; the removal still pending then finds the entry gone.
    if (entry->visible) {
        entry->visible = false;
        if (entry->card) entry->card->setShown(false);
        std::weak_ptr<Entry> weak = entry;
        Timer::singleShot(kHideMs, this, [this, weak] {
            if (auto e = weak.lock()) remove(e);
        });
        return;
    }
    remove(entry);
}

// The caller must hold its own pointer to the entry: a reference into entries_ would dangle after
// the first line. The timer and card callbacks lock their weak pointer for this.
void VeskToastHost::remove(const std::shared_ptr<Entry> &entry) {
    entries_.removeOne(entry);
    if (entry->card) {
        entry->card->hide();
        // The click on the × ends up here while the card is still handling the press, so it is
        // hidden now and deleted afterwards.
        entry->card->deleteLater();
        entry->card = nullptr;
    }
    if (entry->timer) {
        entry->timer->deleteLater();
        entry->timer = nullptr;
    }
    ++revision_;
    relayout();
}

QList<VeskToastCard *> VeskToastHost::cards() const {
    QList<VeskToastCard *> out;
    for (const auto &e : entries_)
        if (e->card) out.append(e->card);
    return out;
}

QWidget *VeskToastHost::layer(VeskToastPosition position) const { return layers_[int(position)]; }

QWidget *VeskToastHost::ensureLayer(VeskToastPosition position) {
    // The slot empties itself when the layer is deleted elsewhere, and relayout clears it with the
    // last card; the next toast for that corner then gets a new layer.
    QPointer<QWidget> &l = layers_[int(position)];
    if (!l) {
        l = new ToastLayer;
        overlay_->add(l, VeskOverlayHost::Layer::toast);
    }
    return l;
}

void VeskToastHost::relayout() {
    const QSize window = overlay_->window()->size();
    for (int pos = 0; pos < 3; ++pos) {
        QPointer<QWidget> &layer = layers_[pos];
        QList<std::shared_ptr<Entry>> here;
        // Filters the shared list by corner, so the order of arrival holds within each stack.
        for (const auto &e : entries_)
            if (int(e->position) == pos && e->card) here.append(e);
        if (here.isEmpty()) {
            // An empty layer would only block the pointer.
            if (layer) {
                layer->hide();
                layer->deleteLater();
                layer = nullptr;
            }
            continue;
        }
        if (!layer) continue;
        const bool right = pos != int(VeskToastPosition::topLeft);
        const bool top = pos != int(VeskToastPosition::bottomRight);
        const int room = kShadowRoom;
        // The cards stack inside the window; those that would run past its
        // far edge wait (the first always shows).
        const int limit = (top ? window.height() - overlay_->toastTop() : window.height()) - 2 * kEdge;
        int y = room;
        bool full = false;
        QList<std::shared_ptr<Entry>> starting;
        for (const auto &e : here) {
            VeskToastCard *card = e->card;
            const int h = card->heightForWidth(VeskToastCard::kWidth);
            // y - room + h is the height of the stack with this card in it. Once one card does not
            // fit, all later ones wait too, even a shorter one that would, so toasts do not
            // overtake each other. y equals room only for the first card.
            full = full || (y != room && y - room + h > limit);
            if (full) {
                card->hide();
                continue;
            }
            // The slide is 0.4 of the card's width at the start: 128 at progress 0, 64 at 0.5 and
            // 0 at 1.
            const int slide = int(std::lround((1 - card->progress()) * 0.4 * VeskToastCard::kWidth));
            card->setGeometry(room + slide, y, VeskToastCard::kWidth, h);
            card->show();
            if (e->waiting) starting.append(e);
            y += h + kGap;
        }
        for (const auto &e : starting) {
            // Cleared so that the next relayout, which comes with each tick, does not start a
            // second timer. A card hidden again because the window shrank is no longer waiting,
            // and its time runs on.
            e->waiting = false;
            start(e);
        }
        // y stands one gap past the last card: that gap is taken off and room for the shadow added
        // below.
        const int height = y - kGap + room;
        // Reaches the window's edge on the card side, so sliding cards are cut
        // there and not at the layer's own edge.
        const int width = VeskToastCard::kWidth + room + (right ? kEdge : room);
        // The layer is larger than its cards by the shadow room, so it is shifted by as much. A
        // settled card then lies kEdge from the window's side, and the stack starts kEdge from the
        // top or bottom.
        const int x = right ? window.width() - width : kEdge - room;
        const int ly = top ? overlay_->toastTop() + kEdge - room : window.height() - kEdge + room - height;
        layer->setGeometry(x, ly, width, height);
        // Holding the toasts only hides the layer: the cards keep their places and timers already
        // started run on.
        layer->setVisible(!overlay_->toastsHeld());
        layer->update();
    }
}

void showVeskToast(QWidget *context, const QString &message, VeskToastVariant variant) {
    VeskOverlayHost *overlay = VeskOverlayHost::of(context);
    if (!overlay) return;
    VeskToastHost::of(overlay)->enqueue(message, variant, VeskToastPosition::topRight);
}
