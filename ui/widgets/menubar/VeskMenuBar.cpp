#include "ui/widgets/menubar/VeskMenuBar.h"

#include "core/utils/Clock.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuItemDivider.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskRovingFocus.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>
#include <cmath>

// --- Menu tree ----------------------------------------------------------------

VeskMenuNode VeskMenuNode::menu(QString label, QList<VeskMenuNode> children) {
    VeskMenuNode n;
    n.kind = Kind::menu;
    n.label = std::move(label);
    n.children = std::move(children);
    return n;
}

VeskMenuNode VeskMenuNode::group(QList<VeskMenuNode> members) {
    VeskMenuNode n;
    n.kind = Kind::group;
    n.children = std::move(members);
    return n;
}

VeskMenuNode VeskMenuNode::item(QString label, std::function<void()> action, std::optional<VeskMenuShortcut> shortcut,
                                std::function<bool()> enabled) {
    VeskMenuNode n;
    n.kind = Kind::item;
    n.label = std::move(label);
    n.action = std::move(action);
    n.shortcut = shortcut;
    n.enabled = std::move(enabled);
    return n;
}

// --- Aim controller -------------------------------------------------------------

bool MenuAimController::inTriangle(QPointF p, QPointF a, QPointF b, QPointF c) {
    const auto cross = [](QPointF o, QPointF u, QPointF v) {
        return (u.x() - o.x()) * (v.y() - o.y()) - (u.y() - o.y()) * (v.x() - o.x());
    };
    const qreal d1 = cross(p, a, b);
    const qreal d2 = cross(p, b, c);
    const qreal d3 = cross(p, c, a);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

bool MenuAimController::isAiming() const {
    if (!open_ || panel_.left() >= panel_.right() || panel_.top() >= panel_.bottom()) return false;
    if (!current_ || !previous_) return false;
    const QPointF moved = *current_ - *previous_;
    if (std::hypot(moved.x(), moved.y()) < kMinMove) return false;
    return inTriangle(*current_, *previous_, panel_.topLeft() - QPointF(0, kRaise),
                      panel_.topRight() - QPointF(0, kRaise));
}

void MenuAimController::updatePointer(QPointF position) {
    previous_ = current_ ? *current_ : position;
    current_ = position;
    maybeReleasePending();
}

void MenuAimController::notifyOpened(MenuButton *menu, QRectF panelRect) {
    open_ = menu;
    panel_ = panelRect;
}

void MenuAimController::notifyClosed(MenuButton *menu) {
    if (menu == open_) {
        open_ = nullptr;
        panel_ = QRectF();
    }
    if (menu == pending_) clearPending();
}

void MenuAimController::requestOpen(QRectF buttonRect, MenuButton *menu, std::function<void()> open) {
    if (open_ && open_ != menu && isAiming()) {
        pending_ = menu;
        pendingRect_ = buttonRect;
        pendingOpen_ = std::move(open);
        return;
    }
    open();
}

void MenuAimController::cancelRequest(MenuButton *menu) {
    if (menu == pending_) clearPending();
}

void MenuAimController::clearPending() {
    pending_ = nullptr;
    pendingRect_ = QRectF();
    pendingOpen_ = {};
}

void MenuAimController::maybeReleasePending() {
    if (!pending_ || pendingRect_.isNull() || !current_) return;
    const QPointF at = *current_;
    const bool inside = at.x() >= pendingRect_.left() && at.y() >= pendingRect_.top() &&
                        at.x() < pendingRect_.right() && at.y() < pendingRect_.bottom();
    if (!inside) {
        clearPending();
        return;
    }
    if (isAiming()) return;
    auto open = std::move(pendingOpen_);
    clearPending();
    if (open) open();
}

// --- Panel content ----------------------------------------------------------------

namespace {

QFont measuringFont(VeskText::Kind kind) {
    VeskTextView probe(QString(), VeskText::style(kind));
    return probe.currentFont();
}

qreal widthOf(const QString &text, VeskText::Kind kind) {
    return QFontMetricsF(measuringFont(kind)).horizontalAdvance(text);
}

VeskTextView *tertiaryText(const QString &text, VeskText::Kind kind, bool bold = false) {
    VeskTextOptions o;
    o.bold = bold;
    VeskTextStyle s = VeskText::style(kind, o);
    s.role = &VeskColor::textTertiary;
    s.color.reset();
    return new VeskTextView(text, s);
}

VeskMenuItem *leafItem(const VeskMenuNode &node, const std::function<void()> &closePanel) {
    const bool enabled = node.action && (!node.enabled || node.enabled());
    const QString shortcut = node.shortcut ? VeskMenuBar::shortcutLabel(*node.shortcut) : QString();
    auto *row = new QWidget;
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(24);
    VeskTextOptions o;
    o.maxLines = 1;
    l->addWidget(VeskText::primary13(node.label, o), 1);
    if (!shortcut.isEmpty()) l->addWidget(tertiaryText(shortcut, VeskText::Kind::secondary13));
    if (!enabled) {
        // Label and shortcut at 30 %.
        auto *fade = new QGraphicsOpacityEffect(row);
        fade->setOpacity(0.3);
        row->setGraphicsEffect(fade);
    }
    std::function<void()> run;
    if (enabled)
        run = [action = node.action, closePanel] {
            closePanel();
            action();
        };
    const qreal width = VeskMenuBar::itemWidth(
        widthOf(node.label, VeskText::Kind::primary13),
        shortcut.isEmpty() ? std::nullopt : std::optional<qreal>(widthOf(shortcut, VeskText::Kind::secondary13)));
    auto *item = new VeskMenuItem(row, std::move(run), width);
    item->setObjectName(QStringLiteral("menuBarItem"));
    item->setAccessibleName(node.label);
    return item;
}

VeskMenuItem *sectionHeader(const QString &label) {
    auto *text = tertiaryText(label, VeskText::Kind::secondary12, true);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *item = new VeskMenuItem(text, {}, VeskMenuBar::itemWidth(widthOf(label, VeskText::Kind::primary13), {}));
    item->setObjectName(QStringLiteral("menuBarSection"));
    return item;
}

void addEntry(QList<VeskMenuEntity *> &out, const VeskMenuNode &node, const std::function<void()> &closePanel) {
    switch (node.kind) {
    case VeskMenuNode::Kind::group:
        for (const VeskMenuNode &member : node.children) addEntry(out, member, closePanel);
        break;
    case VeskMenuNode::Kind::menu:
        out.append(sectionHeader(node.label));
        for (const VeskMenuNode &child : node.childrenAtOpen ? node.childrenAtOpen() : node.children)
            addEntry(out, child, closePanel);
        break;
    case VeskMenuNode::Kind::item: out.append(leafItem(node, closePanel)); break;
    }
}

} // namespace

QList<VeskMenuEntity *> VeskMenuBar::buildMenuItems(const VeskMenuNode &menu, const std::function<void()> &closePanel) {
    QList<VeskMenuEntity *> out;
    const QList<VeskMenuNode> children = menu.childrenAtOpen ? menu.childrenAtOpen() : menu.children;
    for (const VeskMenuNode &child : children) {
        addEntry(out, child, closePanel);
        out.append(new VeskMenuItemDivider);
    }
    if (!out.isEmpty() && qobject_cast<VeskMenuItemDivider *>(out.last())) delete out.takeLast();
    return out;
}

QString VeskMenuBar::shortcutLabel(const VeskMenuShortcut &shortcut) {
    QStringList parts;
    if (shortcut.modifiers & (Qt::ControlModifier | Qt::MetaModifier)) parts << QStringLiteral("Ctrl");
    if (shortcut.modifiers & Qt::ShiftModifier) parts << QStringLiteral("Shift");
    if (shortcut.modifiers & Qt::AltModifier) parts << QStringLiteral("Alt");
    parts << QKeySequence(shortcut.key).toString(QKeySequence::PortableText);
    return parts.join(QLatin1Char('+'));
}

qreal VeskMenuBar::itemWidth(qreal labelWidth, std::optional<qreal> shortcutWidth) {
    qreal w = labelWidth + 48;
    if (shortcutWidth) w += *shortcutWidth + 24;
    return qMax<qreal>(w, 200);
}

// --- Panel ----------------------------------------------------------------------

MenuPanel::MenuPanel(MenuButton *button, QList<VeskMenuEntity *> entries) : button_(button) {
    setObjectName(QStringLiteral("menuBarPanel"));
    // It takes the keys when opened from the keyboard; Tab never stops on it.
    setFocusPolicy(Qt::ClickFocus);
    if (button) setAccessibleName(button->node().label);
    setMouseTracking(true);
    menu_ = new VeskMenu(entries, std::nullopt, this);
    auto *l = new QVBoxLayout(this);
    // Room for the shadow under the menu's box.
    l->setContentsMargins(0, 0, 0, 3);
    l->addWidget(menu_);
}

QList<VeskMenuItem *> MenuPanel::items() const {
    QList<VeskMenuItem *> out;
    for (VeskMenuEntity *e : menu_->items())
        if (auto *item = qobject_cast<VeskMenuItem *>(e)) out.append(item);
    return out;
}

void MenuPanel::moveActive(int direction) {
    QList<VeskMenuItem *> enabled;
    int at = -1;
    for (VeskMenuItem *item : items()) {
        if (!item->isEnabledEntry()) continue;
        if (item->isHovered()) at = int(enabled.size());
        enabled.append(item);
    }
    if (enabled.isEmpty()) return;
    const int n = int(enabled.size());
    const int next = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
    for (VeskMenuItem *item : enabled) item->setActive(item == enabled[next]);
}

void MenuPanel::enterEvent(QEnterEvent *) {
    if (button_) button_->panelHovered(true);
}

void MenuPanel::leaveEvent(QEvent *) {
    if (button_) button_->panelHovered(false);
}

void MenuPanel::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Down: moveActive(1); break;
    case Qt::Key_Up: moveActive(-1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        for (VeskMenuItem *item : items())
            if (item->isHovered()) {
                item->select();
                return;
            }
        break;
    case Qt::Key_Escape:
        if (button_) {
            QPointer<MenuButton> button = button_;
            button->close();
            if (button) button->setFocus(Qt::PopupFocusReason);
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // On to the neighbouring menu, as in a stock menu bar.
        if (auto *bar = button_ ? qobject_cast<VeskMenuBar *>(button_->parentWidget()) : nullptr)
            if (MenuButton *next = bar->neighbour(button_, event->key() == Qt::Key_Right ? 1 : -1);
                next && next != button_)
                next->openFromKeyboard();
        break;
    default: event->ignore(); return;
    }
    event->accept();
}

bool MenuPanel::focusNextPrevChild(bool) {
    // Tab does not leave an open menu.
    return true;
}

void MenuPanel::paintEvent(QPaintEvent *) {
    // The drop shadow under the menu's own box (elevation 4).
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor shadow = theme().colors().shadow;
    shadow.setAlphaF(shadow.alphaF() * 0.25);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    const qreal r = theme().chrome().bevel ? 0 : 6;
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 3, -1, 0), r, r); // peeks out below the box
}

// --- Button ---------------------------------------------------------------------

MenuButton::MenuButton(VeskMenuNode menu, MenuAimController &aim, QWidget *parent)
    : VeskWidget(parent), menu_(std::move(menu)), aim_(aim) {
    setObjectName(QStringLiteral("menuBarButton"));
    setAccessibleName(menu_.label);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setKeyActivation(VeskKeys::spaceAndEnter);
    text_ = VeskText::primary13(menu_.label);
    text_->setParent(this);
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(12, 6, 12, 6);
    l->addWidget(text_);
}

MenuButton::~MenuButton() {
    aim_.notifyClosed(this);
    delete panel_.data();
}

QSize MenuButton::sizeHint() const { return text_->sizeHint() + QSize(24, 12); }

QRectF MenuButton::buttonRect() const {
    if (!isVisible() || !window()) return QRectF();
    return QRectF(mapTo(window(), QPoint(0, 0)), size());
}

QRectF MenuButton::panelRect() const {
    if (!panel_ || !panel_->isVisible()) return QRectF();
    return QRectF(panel_->mapTo(panel_->window(), QPoint(0, 0)), panel_->size());
}

void MenuButton::setMnemonicIndex(int index) {
    mnemonic_ = index >= 0 && index < menu_.label.size() ? index : -1;
    update();
}

QChar MenuButton::mnemonic() const { return mnemonic_ >= 0 ? menu_.label.at(mnemonic_).toLower() : QChar(); }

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
    if (!panel_) open();
    if (!panel_) return;
    openedByHover_ = false;
    VeskFocusRing::markKeyboardUse(this);
    panel_->setFocus(Qt::PopupFocusReason);
    panel_->moveActive(1);
}

void MenuButton::open() {
    if (panel_) return;
    VeskOverlayHost *overlay = VeskOverlayHost::of(this);
    if (!overlay) return;
    QPointer<MenuButton> self(this);
    // A chosen item runs once the focus is back where it was, so that a
    // dialog it opens returns the focus there.
    auto entries = VeskMenuBar::buildMenuItems(menu_, [self] {
        if (self) self->closeAndLeave();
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
    const int x = qBound(0, under.x(), qMax(0, window()->width() - size.width()));
    panel_->setGeometry(QRect(QPoint(x, under.y()), size));
    panel_->show();
    panel_->raise();
    update();
    aim_.notifyOpened(this, panelRect());
    closeOthers();
    QAccessible::State expanded;
    expanded.expanded = true;
    VeskAccessible::notifyStateChanged(this, expanded);
}

void MenuButton::close() {
    if (panel_) {
        const bool hadFocus = panel_->hasFocus();
        panel_->hide();
        panel_->deleteLater();
        panel_ = nullptr;
        overPanel_ = false;
        openedByHover_ = false;
        update();
        if (hadFocus) setFocus(Qt::PopupFocusReason);
        QAccessible::State expanded;
        expanded.expanded = true;
        VeskAccessible::notifyStateChanged(this, expanded);
    }
    aim_.notifyClosed(this);
}

bool MenuButton::panelHasFocus() const {
    QWidget *focus = QApplication::focusWidget();
    return panel_ && focus && (focus == panel_ || panel_->isAncestorOf(focus));
}

void MenuButton::closeAndLeave() {
    if (!panel_) return;
    const bool hadFocus = panelHasFocus();
    close();
    if (auto *bar = qobject_cast<VeskMenuBar *>(parentWidget()); bar && hadFocus && bar->before_) bar->leaveBar();
}

void MenuButton::toggle() {
    if (isOpen()) close();
    else open();
}

void MenuButton::checkShouldClose() {
    QPointer<MenuButton> self(this);
    Timer::singleShot(kCloseDelayMs, this, [self] {
        if (!self || !self->isVisible()) return;
        if (!self->overButton_ && !self->overPanel_) self->close();
    });
}

void MenuButton::panelHovered(bool over) {
    overPanel_ = over;
    if (over) aim_.notifyOpened(this, panelRect());
    else checkShouldClose();
}

void MenuButton::enterEvent(QEnterEvent *) {
    overButton_ = true;
    update();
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
    aim_.cancelRequest(this);
    checkShouldClose();
}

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
    panel_ = nullptr;
    old->hide();
    old->deleteLater();
    open();
    if (!panel_) return;
    if (focused) panel_->setFocus(Qt::PopupFocusReason);
    const QList<VeskMenuItem *> after = panel_->items();
    if (lit >= 0 && lit < after.size()) after[lit]->setActive(true);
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
    const qreal baseline = box.top() + (box.height() - fm.height()) / 2 + fm.ascent();
    const qreal y = baseline + qMax<qreal>(1.5, fm.underlinePos());
    p.setPen(QPen(theme().colors().text, qMax<qreal>(1, fm.lineWidth())));
    p.drawLine(QPointF(x, y), QPointF(x + w, y));
}

// --- Bar ------------------------------------------------------------------------

void VeskMenuBar::fitHeight() {
    int need = kHeight;
    for (const MenuButton *b : buttons_) need = qMax(need, b->sizeHint().height() + 8);
    if (need != height() || maximumHeight() != need) setFixedHeight(need);
}

void VeskMenuBar::themeChanged() {
    VeskWidget::themeChanged();
    fitHeight();
}

VeskMenuBar::VeskMenuBar(QList<VeskMenuNode> menus, QWidget *parent) : VeskWidget(parent) {
    setObjectName(QStringLiteral("veskMenuBar"));
    setFixedHeight(kHeight);
    setMouseTracking(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(5, 4, 5, 4);
    row->setSpacing(0);
    for (VeskMenuNode &node : menus) {
        if (node.kind != VeskMenuNode::Kind::menu) continue;
        auto *button = new MenuButton(std::move(node), aim_, this);
        row->addWidget(button);
        buttons_.append(button);
    }
    row->addStretch(1);
    fitHeight();
    QStringList labels;
    for (const MenuButton *b : buttons_) labels << b->node().label;
    const QList<int> keys = mnemonics(labels);
    for (qsizetype i = 0; i < buttons_.size(); ++i) buttons_[i]->setMnemonicIndex(keys[i]);
    roving_ = new VeskRovingFocus(this);
    roving_->setMembers(QList<QWidget *>(buttons_.begin(), buttons_.end()));
    // Alt, F10, the mnemonics and Escape work wherever the focus is in the window.
    qApp->installEventFilter(this);
}

VeskMenuBar::~VeskMenuBar() {
    if (qApp) qApp->removeEventFilter(this);
}

QList<int> VeskMenuBar::mnemonics(const QStringList &labels) {
    QList<int> out;
    QSet<QChar> taken;
    for (const QString &label : labels) {
        int chosen = -1;
        // The first letter of a word not taken yet, else any letter not taken.
        for (int pass = 0; pass < 2 && chosen < 0; ++pass)
            for (int i = 0; i < label.size() && chosen < 0; ++i) {
                const QChar c = label.at(i);
                const bool wordStart = i == 0 || !label.at(i - 1).isLetterOrNumber();
                if (c.isLetterOrNumber() && (pass == 1 || wordStart) && !taken.contains(c.toLower())) chosen = i;
            }
        if (chosen >= 0) taken.insert(label.at(chosen).toLower());
        out << chosen;
    }
    return out;
}

MenuButton *VeskMenuBar::openMenu() const {
    for (MenuButton *b : buttons_)
        if (b->isOpen()) return b;
    return nullptr;
}

MenuButton *VeskMenuBar::neighbour(MenuButton *of, int step) const {
    QList<MenuButton *> shown;
    for (MenuButton *b : buttons_)
        if (!b->isHidden()) shown << b;
    if (shown.isEmpty()) return nullptr;
    const int n = int(shown.size());
    const int at = int(shown.indexOf(of));
    return shown[((at < 0 ? 0 : at + step) % n + n) % n];
}

bool VeskMenuBar::holdsFocus() const {
    QWidget *focus = QApplication::focusWidget();
    return focus && buttons_.contains(focus);
}

void VeskMenuBar::focusBar() {
    MenuButton *first = neighbour(nullptr, 0);
    if (!first || !isVisible()) return;
    if (!holdsFocus()) before_ = QApplication::focusWidget();
    openedFromOutside_ = false;
    VeskFocusRing::markKeyboardUse(this);
    first->setFocus(Qt::ShortcutFocusReason);
}

void VeskMenuBar::leaveBar() {
    if (before_ && before_->isVisible() && before_->isEnabled()) before_->setFocus(Qt::ShortcutFocusReason);
    before_ = nullptr;
    openedFromOutside_ = false;
}

void VeskMenuBar::showMnemonics(bool on) {
    if (on == mnemonicsShown_) return;
    mnemonicsShown_ = on;
    for (MenuButton *b : buttons_) b->update();
}

bool VeskMenuBar::windowKey(QWidget *target, QKeyEvent *event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->type() == QEvent::KeyRelease) {
        if (key != Qt::Key_Alt) return false;
        showMnemonics(false);
        const bool alone = altAlone_;
        altAlone_ = false;
        if (!alone || event->isAutoRepeat()) return false;
        // Alt leaves the menus altogether, as in a stock menu bar.
        if (MenuButton *open = openMenu()) {
            const bool keys = open->panelHasFocus() || holdsFocus();
            open->close();
            if (keys) leaveBar();
            return false;
        }
        if (holdsFocus()) leaveBar();
        else focusBar();
        return false;
    }
    if (key == Qt::Key_Alt) {
        // Platforms differ on whether Alt's own press carries the Alt flag.
        const bool alone = (mods & ~Qt::AltModifier) == Qt::NoModifier;
        if (!event->isAutoRepeat()) altAlone_ = alone;
        showMnemonics(alone);
        return false;
    }
    altAlone_ = false;
    if (!(mods & Qt::AltModifier)) showMnemonics(false);
    // What a dialog or another menu over the window has the keys of stays theirs.
    for (QWidget *w = target; w && w != window(); w = w->parentWidget())
        if (w->property("veskOverlayLayer").toBool() && !qobject_cast<MenuPanel *>(w)) return false;
    const bool letter = (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
    if (mods == Qt::AltModifier && (letter || !event->text().isEmpty())) {
        const QChar typed = letter ? QChar(key).toLower() : event->text().at(0).toLower();
        for (MenuButton *b : buttons_)
            if (!b->isHidden() && b->mnemonic() == typed) {
                if (!holdsFocus() && !openMenu()) {
                    before_ = QApplication::focusWidget();
                    openedFromOutside_ = true;
                }
                b->openFromKeyboard();
                return true;
            }
        return false;
    }
    if (mods != Qt::NoModifier) return false;
    if (key == Qt::Key_F10) {
        if (holdsFocus()) leaveBar();
        else focusBar();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (MenuButton *open = openMenu()) {
            const bool keys = open->panelHasFocus();
            open->close();
            if (keys && openedFromOutside_ && before_) leaveBar();
            return true;
        }
        if (holdsFocus() && before_) {
            leaveBar();
            return true;
        }
    }
    return false;
}

void VeskMenuBar::windowPress(QWidget *target, QMouseEvent *) {
    altAlone_ = false;
    MenuButton *open = openMenu();
    if (!open) return;
    // A click anywhere but on the open menu's title or panel closes it.
    for (QWidget *w = target; w; w = w->parentWidget())
        if (w == open || w == open->panel()) return;
    open->close();
}

bool VeskMenuBar::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::MouseButtonPress) &&
        watched->isWidgetType() && isVisible()) {
        auto *target = static_cast<QWidget *>(watched);
        if (target->window() != window()) return false;
        if (type == QEvent::MouseButtonPress) {
            windowPress(target, static_cast<QMouseEvent *>(event));
            return false;
        }
        // Once per key: where it is delivered first (a key a widget leaves
        // to its parents reaches this filter again).
        QWidget *focus = QApplication::focusWidget();
        if (focus ? target != focus : target != window()) return false;
        return windowKey(target, static_cast<QKeyEvent *>(event));
    }
    if (type == QEvent::MouseMove && watched->isWidgetType() &&
        (watched == this || buttons_.contains(static_cast<QWidget *>(watched)))) {
        auto *w = static_cast<QWidget *>(watched);
        const QPointF local = static_cast<QMouseEvent *>(event)->position();
        aim_.updatePointer(QPointF(w->mapTo(window(), QPoint(0, 0))) + local);
    }
    return VeskWidget::eventFilter(watched, event);
}

void VeskMenuBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), theme().colors().background);
    p.fillRect(QRect(0, height() - 1, width(), 1), theme().colors().border);
}

CrossPlatformMenuBar::CrossPlatformMenuBar(QList<VeskMenuNode> menus, QWidget *child, QWidget *parent)
    : QWidget(parent), bar_(new VeskMenuBar(std::move(menus))) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(bar_);
    if (child) col->addWidget(child, 1);
}
