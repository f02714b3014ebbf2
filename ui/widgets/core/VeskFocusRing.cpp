#include "ui/widgets/core/VeskFocusRing.h"

#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskTabOrder.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {
const char *const kKeyboardMode = "veskKeyboardFocus";
const char *const kWearsRing = "veskWearsRing";
const char *const kRevealWhole = "veskRevealWhole";

// The outline a ring goes round on `w`: a kit control's own shape, a marked
// stock view's whole rectangle while it takes Tab.
std::optional<VeskWidget::FocusShape> shapeOf(const QWidget *w, qreal radius) {
    if (!w) return std::nullopt;
    if (auto *kit = qobject_cast<const VeskWidget *>(w)) return kit->focusShape();
    // By its destructor a view is a plain widget again: it wears no ring then.
    if (!w->property(kWearsRing).toBool() || !qobject_cast<const QAbstractScrollArea *>(w)) return std::nullopt;
    if (!(w->focusPolicy() & Qt::TabFocus)) return std::nullopt;
    return VeskWidget::FocusShape{QRectF(w->rect()), radius};
}

// The rings pinned to their controls, whatever has the focus.
QList<QPointer<VeskFocusRing>> &pinnedRings() {
    static QList<QPointer<VeskFocusRing>> rings;
    return rings;
}

VeskFocusTracker *&trackerSlot() {
    static VeskFocusTracker *t = nullptr;
    return t;
}

// The layer (dialog, menu) that holds `w`, or its window.
QWidget *ringHost(QWidget *w) {
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->property("veskOverlayLayer").toBool()) return p;
        if (p->isWindow()) return p;
    }
    return w->window();
}
} // namespace

// Follows the application's focus and whether each window is used from the
// keyboard, and moves the one focus ring accordingly (only one widget has the
// focus at a time).
class VeskFocusTracker : public QObject {
public:
    explicit VeskFocusTracker(QObject *parent) : QObject(parent) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            // A press takes the focus before it reaches the control: the
            // window is used by the pointer from then on, and nothing scrolls
            // under the pointer before the release, which must land on what
            // was pressed.
            if (now && byPointer()) now->window()->setProperty(kKeyboardMode, false);
            update(now);
            if (now && VeskFocusRing::usedFromKeyboard(now)) reveal(now);
            if (old && (!now || !old->isVisible())) recoverLater(old, now);
        });
        qApp->installEventFilter(this);
    }

    // Scrolls every scroll view that holds `focus` until it shows: Tab coming
    // round from the bottom bar, or a page reflowed by a key (a larger text
    // size), must not leave the focused control out of sight.
    // The focused control went away (a page rebuilt for another look): the
    // focus goes to the first control of the nearest part of the page still
    // there, not to the window's next stop (the bottom bar) nor nowhere. A
    // control put down on purpose (clearFocus) stays so; where the focus was
    // put since (a dialog's opener) it stays.
    void recoverLater(QWidget *old, QWidget *now) {
        QList<QPointer<QWidget>> around;
        for (QWidget *p = old->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) around << p;
        QPointer<QWidget> gone = old;
        QPointer<QWidget> handedTo = now;
        QPointer<QWidget> window = old->window();
        const bool keyboard = VeskFocusRing::usedFromKeyboard(old);
        QTimer::singleShot(0, this, [around, gone, handedTo, window, keyboard, now] {
            if (!window || !window->isActiveWindow()) return;
            if (gone && gone->isVisible() && gone->isEnabled()) return;
            QWidget *focus = QApplication::focusWidget();
            if (now) {
                // Qt handed it to the window's next stop: only from the keyboard,
                // and only while it is still there.
                if (!keyboard || !handedTo || focus != handedTo) return;
            } else if (focus) {
                return;
            }
            for (const QPointer<QWidget> &p : around) {
                if (!p || !p->isVisible()) continue;
                if (focus && p->isAncestorOf(focus)) return;
                if (veskFocusFirstIn(p)) return;
            }
        });
    }

    // After a key, only a control wholly out of sight scrolls in: one taller
    // than the view (a long table) keeps the place its own keys scrolled to.
    static void reveal(QWidget *focus, bool onlyWhenHidden = false) {
        if (!focus || !focus->isVisible()) return;
        for (QWidget *p = focus->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(p);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(focus)) continue;
            const QRect at(focus->mapTo(area->viewport(), QPoint(0, 0)), focus->size());
            if (onlyWhenHidden && at.intersects(area->viewport()->rect())) continue;
            area->ensureWidgetVisible(focus, 8, 8);
            // Then its label too, where the view has room for both.
            QWidget *whole = nullptr;
            for (QWidget *w = focus->parentWidget(); w && w != area->widget(); w = w->parentWidget())
                if (w->property(kRevealWhole).toBool()) {
                    whole = w;
                    break;
                }
            if (whole && whole->height() + 16 <= area->viewport()->height()) area->ensureWidgetVisible(whole, 8, 8);
        }
    }
    ~VeskFocusTracker() override { trackerSlot() = nullptr; }

    QPointer<VeskFocusRing> ring;

    void update(QWidget *focus) {
        QWidget *target = qobject_cast<VeskWidget *>(focus);
        if (!target && focus && focus->property(kWearsRing).toBool()) target = focus;
        // A stock editor inside a kit field: the ring goes round the field's box.
        if (!target && focus)
            for (QWidget *p = focus->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
                if (p->property("veskFocusFrame").toBool()) {
                    target = qobject_cast<VeskWidget *>(p);
                    break;
                }
        // A window the person has not used yet (neither key nor press) shows
        // the ring round the focus the program set: its first focus is where
        // the first key will act.
        const bool untouched = focus && !focus->window()->property(kKeyboardMode).isValid();
        if (target && (VeskFocusRing::usedFromKeyboard(focus) || untouched) && shapeOf(target, 0)) {
            if (!ring) ring = new VeskFocusRing(false);
            ring->follow(target);
            return;
        }
        // A menu taking the focus to run its keys leaves the ring on its opener.
        bool keeps = false;
        for (QWidget *w = focus; w && !w->isWindow() && !keeps; w = w->parentWidget())
            keeps = w->property("veskKeepsRing").toBool();
        if (ring && !keeps) ring->follow(nullptr);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        // Sent before the focus change is announced.
        if (type == QEvent::FocusIn) focusReason_ = static_cast<QFocusEvent *>(event)->reason();
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w) return false;
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
                return false;
            // Pages are built and shown in any order: Tab follows what the
            // window shows now.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) veskSortTabChain(w->window());
            // Once the key's reflow has been laid out.
            if (!revealQueued_) {
                revealQueued_ = true;
                const QList<std::pair<QPointer<QScrollBar>, int>> pages =
                    key == Qt::Key_PageUp || key == Qt::Key_PageDown ? pagesAround(QApplication::focusWidget())
                                                                     : QList<std::pair<QPointer<QScrollBar>, int>>();
                QTimer::singleShot(0, this, [this, pages] {
                    revealQueued_ = false;
                    // PageUp or PageDown that scrolled the page around a control
                    // that does not use them: the page stays where the person
                    // took it (text below the last control is read so).
                    for (const auto &[bar, before] : pages)
                        if (bar && bar->value() != before) return;
                    if (QWidget *f = QApplication::focusWidget(); f && VeskFocusRing::usedFromKeyboard(f))
                        reveal(f, true);
                });
            }
        }
        const bool keyboard = type == QEvent::KeyPress;
        if (VeskFocusRing::usedFromKeyboard(w) != keyboard) {
            w->window()->setProperty(kKeyboardMode, keyboard);
            update(QApplication::focusWidget());
        }
        return false;
    }

private:
    // Whether the focus moving now was moved by a pointer's press.
    bool byPointer() const {
        return focusReason_ == Qt::MouseFocusReason || QGuiApplication::mouseButtons() != Qt::NoButton;
    }

    // The vertical bars of the scroll views around `w`, with where they are.
    static QList<std::pair<QPointer<QScrollBar>, int>> pagesAround(QWidget *w) {
        QList<std::pair<QPointer<QScrollBar>, int>> out;
        for (QWidget *p = w ? w->parentWidget() : nullptr; p && !p->isWindow(); p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p))
                out.append({area->verticalScrollBar(), area->verticalScrollBar()->value()});
        return out;
    }

    bool revealQueued_ = false;
    Qt::FocusReason focusReason_ = Qt::OtherFocusReason;
};

VeskFocusRing::VeskFocusRing(bool pinned) : pinned_(pinned) {
    setObjectName(pinned ? QStringLiteral("veskPinnedFocusRing") : QStringLiteral("veskFocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

bool VeskFocusRing::usedFromKeyboard(const QWidget *w) { return w && w->window()->property(kKeyboardMode).toBool(); }

void VeskFocusRing::markKeyboardUse(QWidget *w) {
    if (!w || usedFromKeyboard(w)) return;
    w->window()->setProperty(kKeyboardMode, true);
    if (VeskFocusTracker *t = trackerSlot()) t->update(QApplication::focusWidget());
}

void VeskFocusRing::install() {
    if (trackerSlot() || !qApp) return;
    trackerSlot() = new VeskFocusTracker(qApp);
}

VeskFocusRing *VeskFocusRing::current() {
    VeskFocusTracker *t = trackerSlot();
    if (!t || !t->ring || !t->ring->target() || !t->ring->isVisible()) return nullptr;
    return t->ring;
}

VeskFocusRing *VeskFocusRing::pin(VeskWidget *target) {
    auto *ring = new VeskFocusRing(true);
    pinnedRings().removeAll(nullptr);
    pinnedRings().append(ring);
    ring->follow(target);
    // The ring goes with its target.
    connect(target, &QObject::destroyed, ring, &QObject::deleteLater);
    return ring;
}

void VeskFocusRing::revealWhole(QWidget *labelled) { labelled->setProperty(kRevealWhole, true); }

void VeskFocusRing::wearRing(QWidget *stockView) {
    stockView->setProperty(kWearsRing, true);
    install();
}

QWidget *VeskFocusRing::target() const {
    if (auto *kit = qobject_cast<VeskWidget *>(target_.data())) return kit;
    return target_ && target_->property(kWearsRing).toBool() && qobject_cast<QAbstractScrollArea *>(target_.data())
               ? target_.data()
               : nullptr;
}

void VeskFocusRing::targetMoved(QWidget *target) {
    VeskFocusTracker *t = trackerSlot();
    if (t && t->ring && t->ring->target_ == target) t->ring->relayout();
    for (const QPointer<VeskFocusRing> &ring : pinnedRings())
        if (ring && ring->target_ == target) ring->relayout();
}

void VeskFocusRing::watchChain(bool on) {
    for (const QPointer<QWidget> &w : watched_)
        if (w) w->removeEventFilter(this);
    watched_.clear();
    if (!on || !target_) return;
    for (QWidget *w = target_; w && w != parentWidget(); w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.append(w);
    }
}

void VeskFocusRing::follow(QWidget *target) {
    if (target != target_) {
        watchChain(false);
        target_ = target;
    }
    if (!target_) {
        hide();
        return;
    }
    QWidget *host = ringHost(target_);
    if (parentWidget() != host) {
        const bool layered = host->property("veskOverlayLayer").toBool();
        if (layered || !host->isWindow()) {
            setParent(host);
        } else {
            // Under every overlay layer of the window, above its content.
            VeskOverlayHost::of(host)->add(this, VeskOverlayHost::Layer::focus);
        }
    }
    watchChain(true);
    relayout();
}

void VeskFocusRing::relayout() {
    const QWidget *around = target();
    if (!around || !parentWidget()) {
        hide();
        return;
    }
    const std::optional<FocusShape> shape = shapeOf(around, theme().chrome().borderRadius);
    if (!shape || !target_->isVisible()) {
        hide();
        return;
    }
    const qreal out = kGap + kWidth / 2;
    const QRectF outline = shape->rect.translated(target_->mapTo(parentWidget(), QPointF(0, 0)));
    ring_ = outline.adjusted(-out, -out, out, out);
    radius_ = shape->radius > 0 ? shape->radius + out : 0;
    // It never shows outside the window, the layer or the scrolled views it
    // sits in ...
    QRect clip = parentWidget()->rect();
    for (QWidget *w = target_->parentWidget(); w && w != parentWidget(); w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget()); area && area->viewport() == w)
            clip &= QRect(w->mapTo(parentWidget(), QPoint(0, 0)), w->size());
    // ... and is never cut by their edges nor drawn flush against one: a
    // control with no room for it there (the back arrow at the window's top
    // left, the bell at its right) wears the whole ring inside its outline,
    // the gap on the inner side, as even as round any other control.
    const QRectF clear = QRectF(clip).adjusted(out, out, -out, -out);
    const QRectF within = outline.adjusted(out, out, -out, -out);
    if (!clear.contains(ring_) && within.width() > 0 && within.height() > 0 && clear.contains(within)) {
        ring_ = within;
        radius_ = qMax<qreal>(0, shape->radius - out);
    }
    // A control partly scrolled out of view: each side that would cross an
    // edge is drawn inside the control.
    const QRectF inside = QRectF(clip).adjusted(kWidth / 2, kWidth / 2, -kWidth / 2, -kWidth / 2);
    if (inside.width() > 0 && inside.height() > 0) {
        ring_.setLeft(qMax(ring_.left(), inside.left()));
        ring_.setTop(qMax(ring_.top(), inside.top()));
        ring_.setRight(qMin(ring_.right(), inside.right()));
        ring_.setBottom(qMin(ring_.bottom(), inside.bottom()));
        if (ring_.width() <= 0 || ring_.height() <= 0) {
            hide();
            return;
        }
    }
    const QRect box = ring_.adjusted(-kWidth, -kWidth, kWidth, kWidth).toAlignedRect();
    clip_ = clip.intersected(box).translated(-box.topLeft());
    if (clip_.isEmpty()) {
        hide();
        return;
    }
    setGeometry(box);
    if (pinned_ || !isVisible()) show();
    raise();
    update();
}

bool VeskFocusRing::eventFilter(QObject *, QEvent *event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange: relayout(); break;
    default: break;
    }
    return false;
}

void VeskFocusRing::paintEvent(QPaintEvent *) {
    if (!target_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(clip_);
    const QRectF r = ring_.translated(-QPointF(geometry().topLeft()));
    p.setPen(QPen(theme().colors().primary, kWidth));
    p.setBrush(Qt::NoBrush);
    if (radius_ > 0) p.drawRoundedRect(r, radius_, radius_);
    else p.drawRect(r);
}
