/*
 * Shows the sections as a column of entry views and reports picks without selecting anything
 * itself. Clicks and keys lead through select() to the owner's callback, and the owner answers
 * with setSelectedIndex(), which updates the entries, the focus shape and the screen reader.
 * items_ and views_ run in parallel and selected_ indexes both; it may lie outside them, which
 * then counts as no selection.
 */
#include "ui/shell/nav/SideNav.h"

#include "ui/shell/nav/SideNavItemView.h"
#include "ui/widgets/core/VeskActionErrors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

SideNav::SideNav(QList<SideNavItem> items, int width, std::function<void(int)> onSelect, int selectedIndex,
                 QWidget *parent)
    : SettingsNavigation(parent), items_(std::move(items)), onSelect_(std::move(onSelect)), selected_(selectedIndex) {
    setObjectName(QStringLiteral("settingsNavigation"));
    setFixedWidth(width);
    setKeyActivation(VeskKeys::focusOnly);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(0);
    col->setAlignment(Qt::AlignTop);
    for (int i = 0; i < items_.size(); ++i) {
        auto *view = new SideNavItemView(items_[i].label, i == selected_, [this, i] { select(i); });
        views_.append(view);
        col->addWidget(view);
    }
}

void SideNav::install() {
    SettingsNavigation::setFactory([](const QStringList &titles, int width, int selectedIndex,
                                      std::function<void(int)> onSelect) -> SettingsNavigation * {
        QList<SideNavItem> items;
        for (const QString &t : titles) items.append(SideNavItem{t});
        return new SideNav(items, width, std::move(onSelect), selectedIndex);
    });
}

void SideNav::select(int index) {
    if (onSelect_) onSelect_(index);
}

// Takes the index unchecked: -1 or one past the end deselects every entry. It does not call
// onSelect_, so the owner can call it from that callback without a loop. selected_ is stored first
// because the focus shape, value text and current child are derived from it.
void SideNav::setSelectedIndex(int index) {
    selected_ = index;
    for (int i = 0; i < views_.size(); ++i) views_[i]->setSelected(i == index);
    focusShapeChanged();
    VeskAccessible::notifyValueChanged(this);
    VeskAccessible::notifyCurrentItem(this);
}

void SideNav::focusInEvent(QFocusEvent *event) {
    SettingsNavigation::focusInEvent(event);
    VeskAccessible::notifyCurrentItemAfterFocusIn(this);
}

QString SideNav::accessibleValueText() const { return selected_ >= 0 ? items_.value(selected_).label : QString(); }

std::optional<VeskWidget::FocusShape> SideNav::focusShape() const {
    // Without a valid selection the shape goes round the whole list, so that the focus still has
    // something to mark.
    if (selected_ < 0 || selected_ >= views_.size()) return FocusShape{QRectF(rect()), theme().chrome().borderRadius};
    return FocusShape{QRectF(views_[selected_]->geometry()), theme().chrome().borderRadius};
}

QWidget *SideNav::accessibleCurrentChild() const { return views_.value(selected_); }

void SideNav::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const int step = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
    const bool end = key == Qt::Key_Home || key == Qt::Key_End;
    if ((step == 0 && !end) || event->modifiers() != Qt::NoModifier) {
        SettingsNavigation::keyPressEvent(event);
        return;
    }
    // Accepted even when no move follows, so that an arrow pressed at either end does not travel
    // on to a parent widget.
    event->accept();
    // In a list of 5, End gives 4, and Down from there gives 5, which the range check below drops:
    // the keys do not wrap. From no selection (-1) Down reaches the first entry. In an empty list
    // neither Home (0) nor End (-1) passes the check.
    const int next = key == Qt::Key_Home ? 0 : key == Qt::Key_End ? int(items_.size()) - 1 : selected_ + step;
    if (next == selected_) return;
    if (next >= 0 && next < items_.size() && onSelect_) VeskActionErrors::call(this, [this, next] { select(next); });
}

void SideNav::themeChanged() {
    // The entries' paddings follow the look.
    for (auto *v : views_) v->updateGeometry();
    SettingsNavigation::themeChanged();
}

void SideNav::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &t = theme();
    if (t.style() == VeskThemeStyle::dorvaneV2) {
        t.chrome().panelDecoration(t.colors()).paint(p, QRectF(rect()));
        return;
    }
    VeskBoxDecoration d;
    d.color = t.colors().background;
    d.radius = t.chrome().borderRadius;
    d.paint(p, QRectF(rect()));
}
