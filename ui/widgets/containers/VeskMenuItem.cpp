#include "ui/widgets/containers/VeskMenuItem.h"

#include "ui/theme/VeskContrast.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/core/WindowsHost.h"

#include "ui/widgets/containers/VeskMenuLayer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

VeskMenuItem::VeskMenuItem(QWidget *child, std::function<void()> onSelected, qreal width, QWidget *parent)
    : VeskMenuEntity(parent), child_(child), onSelected_(std::move(onSelected)), width_(width) {
    setObjectName(QStringLiteral("veskMenuItem"));
    auto *l = new QHBoxLayout(this);
    if (child_) l->addWidget(child_, 1, Qt::AlignVCenter);
    applyScale();
    setCursor(isEnabledEntry() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    applyTextColour();
}

VeskMenuItem *VeskMenuItem::text(const QString &text, std::function<void()> onSelected, qreal width) {
    VeskTextOptions o;
    o.maxLines = 1;
    auto *label = VeskText::primary12(text, o);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return new VeskMenuItem(label, std::move(onSelected), width);
}

void VeskMenuItem::applyTextColour() {
    // The default text of an entry: the text colour, tertiary when disabled;
    // an entry given a colour of its own (a destructive one) keeps it.
    if (auto *t = qobject_cast<VeskTextView *>(child_)) {
        VeskTextStyle s = t->textStyle();
        if (!s.color) {
            if (s.role == &VeskColor::text || s.role == &VeskColor::textTertiary)
                s.role = isEnabledEntry() ? &VeskColor::text : &VeskColor::textTertiary;
            s.ellipsis = true;
            s.maxLines = 1;
            t->setTextStyle(s);
        }
    }
}

int VeskMenuItem::rowHeight() const { return int(std::lround(kHeight * textScale())); }

int VeskMenuItem::sidePadding() const { return int(std::lround(kSidePadding * textScale())); }

void VeskMenuItem::applyScale() {
    // Row and padding grow with the text, so a large text keeps its air.
    const int pad = sidePadding();
    layout()->setContentsMargins(pad, 0, pad, 0);
    if (height() != rowHeight() || maximumHeight() != rowHeight()) setFixedHeight(rowHeight());
}

void VeskMenuItem::themeChanged() {
    applyScale();
    applyTextColour();
    VeskMenuEntity::themeChanged();
}

QSize VeskMenuItem::sizeHint() const {
    const QSize child = child_ ? child_->sizeHint() : QSize();
    return QSize(qMax(int(width_), child.width() + 2 * sidePadding()), rowHeight());
}

void VeskMenuItem::paintEvent(QPaintEvent *) {
    if (!hovered_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeskColor &c = theme().colors();
    // The fill hardly differs from the menu's own colour: an edge that does
    // (3:1 against the menu) marks the row in every look.
    const qreal edge = 1.5;
    p.setPen(QPen(VeskContrast::nearestShade(c.primary, c.background, VeskContrast::kLarge), edge));
    p.setBrush(c.surface);
    const qreal r = windowsHost() ? 0 : 4;
    p.drawRoundedRect(QRectF(rect()).adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2), r, r);
}

void VeskMenuItem::enterEvent(QEnterEvent *) {
    if (!isEnabledEntry()) return;
    setActive(true);
    emit hoverStarted();
}

void VeskMenuItem::setActive(bool active) {
    active = active && isEnabledEntry();
    if (active == hovered_) return;
    hovered_ = active;
    update();
    // The lit entry holds its menu's focus: the menu taking the keys gives
    // it to the entry, so a screen reader hears the entry, not the menu
    // first. The keys it does not use go on up to the menu.
    VeskMenu *menu = nullptr;
    for (QWidget *w = parentWidget(); w && !menu; w = w->parentWidget()) menu = qobject_cast<VeskMenu *>(w);
    if (!active) {
        if (menu && menu->focusProxy() == this) menu->setFocusProxy(nullptr);
        return;
    }
    if (menu && menu->focusPolicy() != Qt::NoFocus) {
        QWidget *focus = QApplication::focusWidget();
        const bool inMenu = focus && (focus == menu || menu->isAncestorOf(focus));
        menu->setFocusProxy(this);
        if (inMenu) {
            if (focus != this) setFocus(Qt::OtherFocusReason);
            return; // Qt tells it
        }
        // Lit before the menu takes the focus, as the keys open it: told by
        // the focus it is about to take, else once that turn is over.
        QTimer::singleShot(0, this, [this] {
            if (hovered_ && !hasFocus()) tellLit();
        });
        return;
    }
    tellLit();
}

void VeskMenuItem::tellLit() {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent e(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&e);
}

QString VeskMenuItem::accessibleText() const {
    QStringList texts;
    if (auto *t = qobject_cast<VeskTextView *>(child_)) texts.append(t->text());
    for (const VeskTextView *t : findChildren<VeskTextView *>())
        if (t != child_ && !t->text().isEmpty()) texts.append(t->text());
    return texts.join(QLatin1Char(' '));
}

void VeskMenuItem::addAccessibleState(QAccessible::State &state) const {
    if (!isEnabledEntry()) state.disabled = true;
    state.focusable = isEnabledEntry();
    state.focused = hovered_;
    state.hotTracked = hovered_;
}

QStringList VeskMenuItem::accessibleActionNames() const {
    return isEnabledEntry() ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList();
}

void VeskMenuItem::doAccessibleAction(const QString &name) {
    if (name == QAccessibleActionInterface::pressAction()) select();
}

void VeskMenuItem::leaveEvent(QEvent *) {
    hovered_ = false;
    update();
}

void VeskMenuItem::mousePressEvent(QMouseEvent *event) {
    // Taken, so that the menu's window does not see a press elsewhere and
    // close the menu before the release reaches this entry.
    event->accept();
}

void VeskMenuItem::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) select();
}

void VeskMenuItem::select() {
    if (!isEnabledEntry()) return;
    auto action = onSelected_; // closing the menu deletes this entry
    QWidget *menuWindow = window();
    VeskMenuLayer *layer = nullptr;
    for (QWidget *w = this; w && !layer; w = w->parentWidget()) layer = qobject_cast<VeskMenuLayer *>(w);
    if (layer) layer->closeForItem();
    VeskActionErrors::call(menuWindow, action);
}
