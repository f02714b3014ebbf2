/*
 * Runs one title of the menu bar and the panel that drops from it. Hovering asks the shared aim
 * controller, which may delay the opening, while clicks and keys open directly. open() builds and
 * places the panel, then reports its rectangle to the controller; closing withdraws it, so that
 * later hovers are judged against a panel that exists. Leaving the title or the panel starts a
 * delayed check that closes the menu if the pointer is over neither. The closing paths differ in
 * where the keyboard focus goes: to the title, out of the bar, or to the widget remembered from
 * before.
 */
#include "ui/widgets/menubar/MenuButton.h"

#include "core/utils/Clock.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/menubar/VeskMenuBar.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

MenuButton::MenuButton(VeskMenuNode menu, MenuAimController &aim, QWidget *parent)
    : VeskWidget(parent), menu_(std::move(menu)), aim_(aim) {
    setObjectName(QStringLiteral("menuBarButton"));
    setAccessibleName(menu_.label);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setKeyActivation(VeskKeys::spaceAndEnter);
    text_ = VeskText::primary13(menu_.label);
    text_->setParent(this);
    // Lets hover and clicks on the label reach the button itself.
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(12, 6, 12, 6);
    l->addWidget(text_);
}

// The controller keeps raw pointers to buttons, so it has to forget this one before it is gone.
MenuButton::~MenuButton() {
    aim_.notifyClosed(this);
    delete panel_.data();
}

// The extra size is the layout's margins, 12 + 12 across and 6 + 6 down; change both together.
QSize MenuButton::sizeHint() const { return text_->sizeHint() + QSize(24, 12); }

// In window coordinates, to match the pointer positions of the controller. The null rectangle of a
// hidden button keeps a request that is waiting with it from being released.
QRectF MenuButton::buttonRect() const {
    if (!isVisible() || !window()) return QRectF();
    return QRectF(mapTo(window(), QPoint(0, 0)), size());
}

QRectF MenuButton::panelRect() const {
    if (!panel_ || !panel_->isVisible()) return QRectF();
    return QRectF(panel_->mapTo(panel_->window(), QPoint(0, 0)), panel_->size());
}

void MenuButton::setMnemonicIndex(int index) {
    // -1 stands for no mnemonic; the range check here is what lets mnemonic() and paintEvent()
    // index the label directly.
    mnemonic_ = index >= 0 && index < menu_.label.size() ? index : -1;
    update();
}

QChar MenuButton::mnemonic() const { return mnemonic_ >= 0 ? menu_.label.at(mnemonic_).toLower() : QChar(); }

QStringList MenuButton::accessibleKeyBindings(const QString &action) const {
    if (action != QAccessibleActionInterface::showMenuAction() || mnemonic_ < 0) return {};
    // Written as Qt writes a stock menu's mnemonic.
    return {QStringLiteral("Alt+") + mnemonic().toUpper()};
}

void MenuButton::addAccessibleState(QAccessible::State &state) const {
    state.hasPopup = true;
    state.expandable = true;
    state.expanded = isOpen();
}

void MenuButton::closeOthers() {
    // Never two menus open at once.
    if (!parentWidget()) return;
    for (MenuButton *other : parentWidget()->findChildren<MenuButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (other != this && other->isOpen()) other->close();
}

void MenuButton::openFromKeyboard() {
    // From an open menu the focus goes straight to this one's entry, not by
    // the other's title as it closes.
    const QScopedValueRollback<bool> handing(handingFocus_, true);
    if (!panel_) open();
    // open() makes no panel when there is no overlay host. A panel already opened by hover is kept
    // and just takes the focus.
    if (!panel_) return;
    // Without this the next click would be taken as confirming a hover and would leave the menu
    // open.
    openedByHover_ = false;
    VeskFocusRing::markKeyboardUse(this);
    // Lit first: the panel's focus goes to its entry.
    panel_->moveActive(1);
    panel_->setFocus(Qt::PopupFocusReason);
}

// Does nothing if a panel exists. Older menus are closed before the new panel is created and
// connected to menusClosing, so that clearing them does not close it too.
void MenuButton::open() {
    if (panel_) return;
    VeskOverlayHost *overlay = VeskOverlayHost::of(this);
    if (!overlay) return;
    // The callbacks may fire after the button is deleted, so they hold a guarded pointer.
    QPointer<MenuButton> self(this);
    auto entries = VeskMenuBar::buildMenuItems(menu_, [self] {
        if (self) self->closeForItem();
    });
    closeOthers();
    overlay->closeMenus();
    panel_ = new MenuPanel(this, entries);
    connect(overlay, &VeskOverlayHost::menusClosing, panel_, [self] {
        if (self) self->closeAndLeave();
    });
    overlay->add(panel_, VeskOverlayHost::Layer::menu);
    const QSize size = panel_->sizeHint();
    const QPoint under = mapTo(window(), QPoint(0, height()));
    // Shifts the panel left to fit: in an 800 px window a 200 px panel under a title at x 700
    // starts at 600. A panel wider than the window starts at 0.
    const int x = qBound(0, under.x(), qMax(0, window()->width() - size.width()));
    panel_->setGeometry(QRect(QPoint(x, under.y()), size));
    panel_->show();
    panel_->raise();
    update();
    // Must follow show(), since panelRect() is null for a hidden panel and the controller would
    // then never see the pointer aiming.
    aim_.notifyOpened(this, panelRect());
    closeOthers();
    tellExpandedChanged();
}

void MenuButton::close() {
    if (panel_) {
        // Read before dropPanel(), because hiding the panel takes its focus away.
        const bool hadFocus = panel_->hasFocus();
        dropPanel();
        if (hadFocus && !handingFocus_) setFocus(Qt::PopupFocusReason);
        tellExpandedChanged();
    }
    // Also runs without a panel, to withdraw a request of this button that is still waiting.
    aim_.notifyClosed(this);
}

// Needs a panel. Deletion is deferred because the call can come from one of the panel's own
// entries; the pointer is cleared at once so that open() can build a new panel right away.
void MenuButton::dropPanel() {
    panel_->hide();
    panel_->deleteLater();
    panel_ = nullptr;
    overPanel_ = false;
    openedByHover_ = false;
    update();
}

// The flag is set for opening and closing alike: it names the state that changed, and
// addAccessibleState() gives its value. Call this after panel_ has changed.
void MenuButton::tellExpandedChanged() {
    QAccessible::State expanded;
    expanded.expanded = true;
    VeskAccessible::notifyStateChanged(this, expanded);
}

bool MenuButton::panelHasFocus() const {
    QWidget *focus = QApplication::focusWidget();
    return panel_ && focus && (focus == panel_ || panel_->isAncestorOf(focus));
}

// The bar is left before close(), which looks at the focus to decide whether the title should take
// it.
void MenuButton::closeAndLeave() {
    if (!panel_) return;
    if (auto *bar = qobject_cast<VeskMenuBar *>(parentWidget()); bar && panelHasFocus() && bar->before_)
        bar->leaveBar();
    close();
}

// Closes after an entry was chosen. If the panel held the focus, it is to return to the widget
// remembered by the bar, or to this title if there is none.
void MenuButton::closeForItem() {
    if (!panel_) return;
    if (!panelHasFocus()) {
        closeAndLeave();
        return;
    }
    auto *bar = qobject_cast<VeskMenuBar *>(parentWidget());
    QPointer<QWidget> back = bar && bar->before_ ? bar->before_.data() : this;
    if (bar) bar->before_ = nullptr;
    // A dialog the item opens returns the focus there, not to the gone menu.
    panel_->setProperty(VeskDialogRoute::kReturnFocusProperty, QVariant::fromValue<QObject *>(back.data()));
    dropPanel();
    tellExpandedChanged();
    aim_.notifyClosed(this);
    // Queued so that whatever the entry does in the current event comes first. If that left the
    // focus on a visible widget, it stays there.
    QMetaObject::invokeMethod(
        this,
        [back] {
            const QWidget *focus = QApplication::focusWidget();
            if (back && back->isVisible() && back->isEnabled() && (!focus || !focus->isVisible()))
                back->setFocus(Qt::PopupFocusReason);
        },
        Qt::QueuedConnection);
}

void MenuButton::toggle() {
    if (isOpen()) close();
    else open();
}

// The delay gives the pointer time to cross between title and panel; the hover flags are read when
// it ends, not when it starts.
void MenuButton::checkShouldClose() {
    QPointer<MenuButton> self(this);
    Timer::singleShot(kCloseDelayMs, this, [self] {
        if (!self || !self->isVisible()) return;
        if (!self->overButton_ && !self->overPanel_) self->close();
    });
}

void MenuButton::panelHovered(bool over) {
    overPanel_ = over;
    // Reports the rectangle afresh, in case the panel has moved or been resized since it opened.
    if (over) aim_.notifyOpened(this, panelRect());
    else checkShouldClose();
}

void MenuButton::showEvent(QShowEvent *event) {
    VeskWidget::showEvent(event);
    restingAt_ = QCursor::pos();
}

void MenuButton::enterEvent(QEnterEvent *event) {
    overButton_ = true;
    update();
    // Shown under a pointer at rest (the page above closed on a click there):
    // the menu waits for the pointer to move.
    if (restingAt_ && event->globalPosition().toPoint() == *restingAt_) return;
    restingAt_.reset();
    openOnHover();
}

// The controller may run this callback later, so it checks again that the button exists and is
// closed. The hover mark is set after open() and stays false if no panel could be made.
void MenuButton::openOnHover() {
    QPointer<MenuButton> self(this);
    aim_.requestOpen(buttonRect(), this, [self] {
        if (!self || self->isOpen()) return;
        self->open();
        self->openedByHover_ = self->isOpen();
    });
}

void MenuButton::leaveEvent(QEvent *) {
    overButton_ = false;
    update();
    // Otherwise a request held by the controller could still open this menu after the pointer has
    // gone.
    aim_.cancelRequest(this);
    checkShouldClose();
}

// After a hover has opened the menu, the first click keeps it open and clears the mark, and the
// second closes it. Other buttons are accepted without effect, so they do not pass on to the
// parent.
void MenuButton::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // The pointer opened it on its way to this click: the click means "open".
    if (isOpen() && openedByHover_) {
        openedByHover_ = false;
        return;
    }
    toggle();
    openedByHover_ = false;
}

void MenuButton::keyPressEvent(QKeyEvent *event) {
    // Arrow keys can carry the keypad modifier, so it is masked out; Down with Shift, Ctrl or Alt
    // goes to the base class.
    if (event->key() == Qt::Key_Down && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        openFromKeyboard();
        event->accept();
        return;
    }
    VeskWidget::keyPressEvent(event);
}

void MenuButton::mouseMoveEvent(QMouseEvent *event) {
    // Taken here: the bar has seen it already and must not count it twice.
    event->accept();
    if (restingAt_ && event->globalPosition().toPoint() != *restingAt_) {
        restingAt_.reset();
        // Makes up for the opening that enterEvent() skipped while the pointer was at rest.
        if (overButton_ && !isOpen()) openOnHover();
    }
}

void MenuButton::keyActivated() {
    // From the keyboard the first item is lit and the panel takes the keys.
    if (isOpen()) close();
    else openFromKeyboard();
}

void MenuButton::themeChanged() {
    VeskWidget::themeChanged();
    if (!panel_) return;
    // The entries are measured when the panel opens: at a new text size or
    // font an open panel is built again, with its lit entry and the keys.
    int lit = -1;
    const QList<VeskMenuItem *> before = panel_->items();
    for (int i = 0; i < before.size(); ++i)
        if (before[i]->isHovered()) lit = i;
    const bool focused = panel_->hasFocus();
    MenuPanel *old = panel_;
    // Cleared before open(), which returns early while a panel is set. Going round dropPanel()
    // also keeps the hover flags as they were.
    panel_ = nullptr;
    old->hide();
    old->deleteLater();
    open();
    if (!panel_) return;
    const QList<VeskMenuItem *> after = panel_->items();
    // The index is checked again because the rebuilt list need not be as long as the old one.
    if (lit >= 0 && lit < after.size()) after[lit]->setActive(true);
    if (focused) panel_->setFocus(Qt::PopupFocusReason);
}

void MenuButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (panel_) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme().colors().surface);
        const qreal r = theme().chrome().bevel ? 0 : 4;
        p.drawRoundedRect(QRectF(rect()), r, r);
    }
    const auto *bar = qobject_cast<const VeskMenuBar *>(parentWidget());
    if (!bar || !bar->showsMnemonics() || mnemonic_ < 0) return;
    // The mnemonic's letter underlined, as a stock menu bar shows it while Alt is held.
    const QFontMetricsF fm(text_->currentFont());
    const QRectF box = text_->geometry();
    const qreal x = box.left() + fm.horizontalAdvance(menu_.label.left(mnemonic_));
    const qreal w = fm.horizontalAdvance(menu_.label.at(mnemonic_));
    // Centres the text line in the label's box: with top 6, height 18, font height 16 and ascent
    // 12 the baseline is 6 + 1 + 12 = 19. The underline then lies at least 1.5 px below it.
    const qreal baseline = box.top() + (box.height() - fm.height()) / 2 + fm.ascent();
    const qreal y = baseline + qMax<qreal>(1.5, fm.underlinePos());
    p.setPen(QPen(theme().colors().text, qMax<qreal>(1, fm.lineWidth())));
    p.drawLine(QPointF(x, y), QPointF(x + w, y));
}
