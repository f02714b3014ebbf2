/*
 * Builds a row of tappable segments around one index, selected_, which decides the faces, the
 * accessible state and the focus frame. A tap or a key only reports an index through the callback;
 * the selection moves when setSelectedIndex is called, so an owner that ignores a report leaves
 * the switch as it was. The constructor and setSelectedIndex both end in applySelection, which
 * brings the segments in line with selected_.
 */
#include "ui/widgets/containers/VeskSegments.h"

#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace {
// One segment's box: the surface colour when selected.
class SegmentFace : public VeskWidget {
public:
    explicit SegmentFace(VeskTextView *label) : label_(label) {
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(12, 6, 12, 6);
        l->addWidget(label_);
    }
    void setSelected(bool selected) {
        selected_ = selected;
        // The style is read, changed in two fields and written back, so the label keeps its size
        // and family.
        VeskTextStyle s = label_->textStyle();
        s.medium = selected;
        s.role = selected ? &VeskColor::text : &VeskColor::textSecondary;
        label_->setTextStyle(s);
        update();
    }
    bool selected() const { return selected_; }
    VeskTextView *label() const { return label_; }

protected:
    void paintEvent(QPaintEvent *) override {
        // An unselected face paints nothing, and the switch's own background shows through.
        if (!selected_) return;
        QPainter p(this);
        VeskBoxDecoration d;
        d.color = theme().colors().surface;
        d.radius = theme().chrome().borderRadiusSmall;
        d.paint(p, QRectF(rect()));
    }

private:
    VeskTextView *label_;
    bool selected_ = false;
};
} // namespace

VeskSegments::VeskSegments(const QStringList &labels, int selectedIndex, std::function<void(int)> onSelected,
                           QWidget *parent)
    : VeskWidget(parent), labels_(labels), selected_(selectedIndex), onSelected_(std::move(onSelected)) {
    setObjectName(QStringLiteral("veskSegments"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setKeyActivation(VeskKeys::focusOnly);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(0);
    for (int i = 0; i < labels_.size(); ++i) {
        auto *face = new SegmentFace(VeskText::primary13(labels_[i]));
        auto *tap = new VeskTappable(
            face,
            [this, i] {
                // onSelected_ is read at the time of the tap, so a callback set later with
                // setOnSelected serves these segments too.
                if (onSelected_) onSelected_(i);
            },
            VeskRadius::small);
        tap->setObjectName(QStringLiteral("segment%1").arg(i));
        // The switch itself is the one Tab stop; segments in the Tab order would add a stop each.
        tap->setTabStop(false);
        tap->setAccessibleRole(QAccessible::RadioButton);
        // The focus frame is drawn from the selected segment's geometry, so the switch must hear
        // when the layout moves or resizes a segment.
        tap->installEventFilter(this);
        segments_.append(tap);
        row->addWidget(tap);
    }
    applySelection();
}

void VeskSegments::setKind(Kind kind) {
    kind_ = kind;
    for (VeskTappable *segment : std::as_const(segments_))
        segment->setAccessibleRole(kind == Kind::sections ? QAccessible::PageTab : QAccessible::RadioButton);
}

QWidget *VeskSegments::accessibleCurrentChild() const {
    return selected_ >= 0 && selected_ < segments_.size() ? segments_[selected_] : nullptr;
}

void VeskSegments::setLabels(const QStringList &labels) {
    // Texts for another number of segments are ignored whole, since no segment is added or removed
    // here.
    if (labels == labels_ || labels.size() != segments_.size()) return;
    labels_ = labels;
    for (int i = 0; i < segments_.size(); ++i)
        static_cast<SegmentFace *>(segments_[i]->child())->label()->setText(labels_[i]);
}

void VeskSegments::setSelectedIndex(int index) {
    // The index is not clamped: one outside the segments, such as -1, leaves none selected.
    selected_ = index;
    applySelection();
}

void VeskSegments::applySelection() {
    for (int i = 0; i < segments_.size(); ++i) {
        // The cast holds because the constructor wraps a SegmentFace in each tappable.
        static_cast<SegmentFace *>(segments_[i]->child())->setSelected(i == selected_);
        segments_[i]->setAccessibleSelected(i == selected_);
    }
    focusShapeChanged();
    VeskAccessible::notifyCurrentItem(this);
}

std::optional<VeskWidget::FocusShape> VeskSegments::focusShape() const {
    // On the selected segment, or the whole switch when none is.
    if (selected_ >= 0 && selected_ < segments_.size())
        return FocusShape{QRectF(segments_[selected_]->geometry()), theme().chrome().borderRadiusSmall};
    return FocusShape{QRectF(rect()), theme().chrome().borderRadius};
}

void VeskSegments::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const int step = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    const bool end = key == Qt::Key_Home || key == Qt::Key_End;
    if ((step == 0 && !end) || event->modifiers() != Qt::NoModifier) {
        VeskWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when the selection is at an end, so the key does not go on to a parent.
    event->accept();
    // With none selected, Right starts before the first segment (-1 + 1 = 0) and Left after the
    // last (of three, 3 - 1 = 2).
    const int from =
        selected_ >= 0 && selected_ < segments_.size() ? selected_ : (step > 0 ? -1 : int(segments_.size()));
    const int next = key == Qt::Key_Home ? 0 : key == Qt::Key_End ? int(segments_.size()) - 1 : from + step;
    if (next == selected_) return;
    // A step past either end reports nothing, as the selection does not wrap round. The callback
    // is copied, so replacing onSelected_ from inside it does not destroy the function that is
    // running.
    if (next >= 0 && next < segments_.size() && onSelected_)
        VeskActionErrors::call(this, [f = onSelected_, next] { f(next); });
}

void VeskSegments::focusInEvent(QFocusEvent *event) {
    VeskWidget::focusInEvent(event);
    VeskAccessible::notifyCurrentItemAfterFocusIn(this);
}

bool VeskSegments::eventFilter(QObject *, QEvent *event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) focusShapeChanged();
    return false;
}

void VeskSegments::paintEvent(QPaintEvent *) {
    QPainter p(this);
    VeskBoxDecoration d;
    d.color = theme().colors().surfaceSecondary;
    d.radius = theme().chrome().borderRadius;
    d.paint(p, QRectF(rect()));
}
