/*
 * Draws the section titles as equal rows and reports the row a click or an arrow key picks. Input
 * never changes selected_: it only calls onSelect_, and the highlight moves when setSelectedIndex
 * is called. Painting, hit testing and the focus shape all take their rows from itemRect, so they
 * agree at any text scale.
 */
#include "ui/widgets/settings/PlainSettingsNavigation.h"

#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskText.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

PlainSettingsNavigation::PlainSettingsNavigation(const QStringList &items, int width, int selectedIndex,
                                                 std::function<void(int)> onSelect, QWidget *parent)
    : SettingsNavigation(parent), items_(items), width_(width), selected_(selectedIndex),
      onSelect_(std::move(onSelect)) {
    setObjectName(QStringLiteral("settingsNavigation"));
    setFixedWidth(width);
    setCursor(Qt::PointingHandCursor);
    setKeyActivation(VeskKeys::focusOnly);
}

// The focus shape follows the selected row; with an index outside the list it surrounds the whole
// widget.
std::optional<VeskWidget::FocusShape> PlainSettingsNavigation::focusShape() const {
    if (selected_ < 0 || selected_ >= items_.size()) return FocusShape{QRectF(rect()), theme().chrome().borderRadius};
    return FocusShape{itemRect(selected_), theme().chrome().borderRadius};
}

void PlainSettingsNavigation::keyPressEvent(QKeyEvent *event) {
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    // Other keys, and arrows with a modifier held, are left to the base class.
    if (step == 0 || event->modifiers() != Qt::NoModifier) {
        SettingsNavigation::keyPressEvent(event);
        return;
    }
    event->accept();
    const int next = selected_ + step;
    // There is no wrapping: Up on the first row and Down on the last are accepted but report
    // nothing. With selected_ at -1, Down reports row 0. The lambda holds its own copy of the
    // callback, so it does not reach back into this widget.
    if (next >= 0 && next < items_.size() && onSelect_)
        VeskActionErrors::call(this, [f = onSelect_, next] { f(next); });
}

// Does not call onSelect_, so a callback may set the index without starting a loop. The focus
// shape depends on the index and has to be announced as changed too.
void PlainSettingsNavigation::setSelectedIndex(int index) {
    selected_ = index;
    update();
    focusShapeChanged();
}

// Rounded up so that a line is not cut: a font height of 17.3 gives 18 + 16 = 34.
int PlainSettingsNavigation::itemHeight() const {
    const QFontMetricsF fm(VeskText::style(VeskText::Kind::primary13).font(theme(), textScale()));
    return int(std::ceil(fm.height())) + 16;
}

// With rows 34 high, row 2 starts at 8 + 2 * 34 = 76.
QRectF PlainSettingsNavigation::itemRect(int index) const {
    return QRectF(8, 8 + index * itemHeight(), width() - 16, itemHeight());
}

QSize PlainSettingsNavigation::sizeHint() const { return QSize(width(), 16 + int(items_.size()) * itemHeight()); }

void PlainSettingsNavigation::paintEvent(QPaintEvent *) {
    const auto &c = theme().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    VeskTextOptions o;
    o.bold = true;
    const QFont f = VeskText::style(VeskText::Kind::primary13, o).font(theme(), textScale());
    p.setFont(f);
    const QFontMetricsF fm(f);
    for (int i = 0; i < items_.size(); ++i) {
        const QRectF r = itemRect(i);
        if (i == selected_) {
            VeskBoxDecoration d;
            d.color = theme().style() == VeskThemeStyle::dorvaneV2 ? c.surfaceSecondary : c.surface;
            d.radius = theme().chrome().borderRadius;
            // Pressed in, as a selected entry of a bevelled look.
            if (theme().chrome().bevel) d.border = theme().chrome().bevel->sunken();
            d.paint(p, r);
        }
        p.setPen(c.text);
        // drawText takes the baseline, hence the ascent: in a row 34 high, a font 18 high with an
        // ascent of 14 is drawn at 8 + 14 = 22 below the row's top.
        p.drawText(QPointF(r.left() + 12, r.top() + (r.height() - fm.height()) / 2 + fm.ascent()), items_[i]);
    }
}

void PlainSettingsNavigation::mouseReleaseEvent(QMouseEvent *event) {
    // A release in the 8 px margin around the rows matches none and reports nothing.
    for (int i = 0; i < items_.size(); ++i)
        if (itemRect(i).contains(event->position()) && onSelect_) {
            VeskActionErrors::call(this, [f = onSelect_, i] { f(i); });
            return;
        }
}
