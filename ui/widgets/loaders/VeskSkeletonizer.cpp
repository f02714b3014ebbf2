/*
 * Covers a child widget with placeholder shapes and a moving band of light. Enabling makes the
 * child fully transparent rather than hiding it, so that its layout stays alive and can be
 * measured; an overlay of the same size then asks for the bones at each paint. The bones are
 * computed lazily by walking the child's widget tree and cached, and the resize, layout and theme
 * handlers merely drop that cache so the next paint rebuilds it. A timer repaints the overlay
 * while the skeleton is enabled, and the band's position comes from the clock.
 */
#include "ui/widgets/loaders/VeskSkeletonizer.h"

#include "core/utils/Clock.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qint64 kSweepMs = 3000;
constexpr int kShimmerFrameMs = 33;
} // namespace

// Draws the bones above the (invisible) child.
class VeskSkeletonOverlay : public VeskWidget {
public:
    explicit VeskSkeletonOverlay(VeskSkeletonizer *owner) : VeskWidget(owner), owner_(owner) {}

protected:
    // Fills the bones with one gradient laid across the whole overlay, so a single band of light
    // passes over them together. Bone rectangles are in the owner's coordinates and fit here
    // unchanged because the overlay is kept at the owner's rect().
    void paintEvent(QPaintEvent *) override {
        const VeskThemeData &t = theme();
        const QRectF r = rect();
        const qreal slide = VeskSkeletonizer::sweepAt(Clock::instance().elapsedMs()) * r.width();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // From (start -1, -0.3) to (start 1, 0.3), shifted by the sweep.
        QPointF begin(r.left() + slide, r.center().y() - 0.3 * r.height() / 2);
        // The highlight lies between stops 0.1 and 0.4. At a width of 200, slide runs from -100 to
        // 300, so along x the band goes from -80..-20 to 320..380: it starts and ends outside the
        // widget, which hides the jump when the sweep restarts.
        QPointF end(r.right() + slide, r.center().y() + 0.3 * r.height() / 2);
        // Mirrored for right-to-left: the gradient starts at the right edge and slide moves it
        // leftwards.
        if (rtl) {
            begin.setX(r.right() - slide);
            end.setX(r.left() - slide);
        }
        QLinearGradient g(begin, end);
        g.setSpread(QGradient::PadSpread);
        const QColor base = t.colors().surface;
        const QColor highlight = veskWithOpacity(t.colors().text, 0.5);
        g.setColorAt(0.1, base);
        g.setColorAt(0.3, highlight);
        g.setColorAt(0.4, base);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        const auto &bevel = t.chrome().bevel;
        for (const auto &bone : owner_->bones()) {
            p.drawRoundedRect(bone.rect, bone.radius, bone.radius);
            // Sunken wells: the bones' fill is the page's in a bevelled look.
            if (bevel) VeskBoxDecoration{QColor(Qt::transparent), {}, bevel->sunken(), 0}.paint(p, bone.rect);
        }
    }

private:
    VeskSkeletonizer *owner_;
};

// The child must not be null here, though it may be deleted later, which the QPointer notices. The
// overlay stays out of the layout, so its geometry is set by hand in applyEnabled() and
// resizeEvent().
VeskSkeletonizer::VeskSkeletonizer(QWidget *child, const QString &description, bool enabled, QWidget *parent)
    : VeskWidget(parent), child_(child), overlay_(new VeskSkeletonOverlay(this)), description_(description),
      enabled_(enabled), timer_(new Timer(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    child->installEventFilter(this);
    overlay_->setObjectName(QStringLiteral("skeletonOverlay"));
    overlay_->setToolTip(description_);
    timer_->setInterval(kShimmerFrameMs);
    connect(timer_, &Timer::timeout, overlay_, qOverload<>(&QWidget::update));
    applyEnabled();
}

void VeskSkeletonizer::setDescription(const QString &description) {
    description_ = description;
    overlay_->setToolTip(description);
}

// Enabling again while bones are cached for the enabled state keeps them.
void VeskSkeletonizer::setSkeletonEnabled(bool enabled) {
    // A new enabling builds new bones; disabling drops them.
    if ((enabled && (!cachedEnabled_ || *cachedEnabled_ != enabled)) || !enabled) {
        cachedSkeleton_.reset();
        cachedEnabled_.reset();
    }
    enabled_ = enabled;
    applyEnabled();
}

void VeskSkeletonizer::applyEnabled() {
    if (!child_) return;
    if (enabled_) {
        auto *hide = new QGraphicsOpacityEffect(child_);
        hide->setOpacity(0);
        // The widget owns its effect: setting another one, or null as below, deletes the one
        // before. Hiding the child instead would make buildBones() skip it.
        child_->setGraphicsEffect(hide);
        child_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        overlay_->setGeometry(rect());
        overlay_->show();
        overlay_->raise();
        timer_->start();
    } else {
        child_->setGraphicsEffect(nullptr);
        child_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        overlay_->hide();
        timer_->stop();
    }
}

qreal VeskSkeletonizer::sweepAt(qint64 elapsedMs) {
    // The second modulo keeps the phase non-negative even for a negative time: -750 gives 2250,
    // hence a position of 1.0. A time of 750 gives 0.
    const qint64 phase = ((elapsedMs % kSweepMs) + kSweepMs) % kSweepMs;
    return -0.5 + 2.0 * qreal(phase) / qreal(kSweepMs);
}

QList<VeskSkeletonizer::Bone> VeskSkeletonizer::bones() {
    if (!enabled_) return {};
    if (!cachedSkeleton_) {
        cachedSkeleton_ = buildBones();
        cachedEnabled_ = enabled_;
    }
    return *cachedSkeleton_;
}

// Walks down from the child and emits bones at text views, icons and widgets without visible child
// widgets; a container with visible children adds none of its own.
QList<VeskSkeletonizer::Bone> VeskSkeletonizer::buildBones() const {
    QList<Bone> out;
    if (!child_) return out;
    const qreal radius = theme().chrome().borderRadiusSmall + 2;
    std::function<void(QWidget *)> walk = [&](QWidget *w) {
        // isVisibleTo() ignores whether the skeletonizer itself is shown, so bones can also be
        // measured before the window appears.
        if (!w->isVisibleTo(const_cast<VeskSkeletonizer *>(this))) return;
        const QPoint origin = w->mapTo(const_cast<VeskSkeletonizer *>(this), QPoint(0, 0));
        if (auto *text = qobject_cast<VeskTextView *>(w)) {
            for (const auto &line : text->layoutLines(text->width())) {
                QRectF r = line.rect.translated(origin);
                // Trims 15 % off the top and bottom so that neighbouring lines stay apart: a 20 px
                // line gives a 14 px bone.
                r.adjust(0, r.height() * 0.15, 0, -r.height() * 0.15);
                if (r.width() > 0) out.append({r, radius});
            }
            return;
        }
        if (qobject_cast<VeskSvgView *>(w)) {
            // Half the shorter side as radius turns a square icon into a circle, 24 by 24 getting
            // radius 12.
            out.append({QRectF(origin, w->size()), qreal(std::min(w->width(), w->height())) / 2});
            return;
        }
        bool anyChild = false;
        for (QObject *o : w->children()) {
            auto *c = qobject_cast<QWidget *>(o);
            // Layouts and other non-widget children fail the cast; separate windows, such as
            // popups, are not part of this surface.
            if (!c || c->isWindow() || !c->isVisibleTo(w)) continue;
            anyChild = true;
            walk(c);
        }
        if (!anyChild) out.append({QRectF(origin, w->size()), radius});
    };
    walk(child_);
    return out;
}

bool VeskSkeletonizer::eventFilter(QObject *watched, QEvent *event) {
    // Bones follow the child's layout (its size, another look's fonts); they
    // are rebuilt at the next paint, after the layout has settled.
    if (watched == child_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) &&
        cachedSkeleton_) {
        cachedSkeleton_.reset();
        overlay_->update();
    }
    // The filter just observes; the child still has to handle its own event.
    return false;
}

void VeskSkeletonizer::resizeEvent(QResizeEvent *) {
    overlay_->setGeometry(rect());
    if (cachedSkeleton_) cachedSkeleton_.reset();
}

void VeskSkeletonizer::themeChanged() {
    // Another look has other radii; the new layout arrives as a layout request.
    if (cachedSkeleton_) cachedSkeleton_.reset();
    VeskWidget::themeChanged();
    overlay_->update();
}
