/*
 * Builds the row of menu buttons and the entries of their panels, and works the menus from the
 * keyboard through an event filter on the whole application. Key and mouse presses in the bar's
 * window pass through eventFilter() to windowKey() or windowPress(), which open, close or leave a
 * menu. Between events, altAlone_ carries whether Alt was tapped by itself, and before_ where the
 * focus goes back to. Pointer moves over the bar and its buttons go to the one aim controller that
 * all the buttons share.
 */
#include "ui/widgets/menubar/VeskMenuBar.h"

#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuItemDivider.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskRovingFocus.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>

namespace {

// Takes the font from a throwaway text view, so that measuring follows whatever the view makes of
// the style.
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
    // The role is to name the colour, so a fixed colour the style may carry is cleared.
    s.role = &VeskColor::textTertiary;
    s.color.reset();
    return new VeskTextView(text, s);
}

VeskMenuItem *leafItem(const VeskMenuNode &node, const std::function<void()> &closePanel) {
    // Asked once, while the panel is being built: a change of the answer shows only when the
    // entries are built again.
    const bool enabled = node.action && (!node.enabled || node.enabled());
    const QString shortcut = node.shortcut ? VeskMenuBar::shortcutLabel(*node.shortcut) : QString();
    auto *row = new QWidget;
    // The pointer goes through the row to the menu item around it, which does the hovering and
    // clicking.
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
    // Stays empty for a disabled item, so there is nothing to run.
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

// A header is a menu item with an empty function, told apart from real items by its object name.
VeskMenuItem *sectionHeader(const QString &label) {
    auto *text = tertiaryText(label, VeskText::Kind::secondary12, true);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *item = new VeskMenuItem(text, {}, VeskMenuBar::itemWidth(widthOf(label, VeskText::Kind::primary13), {}));
    item->setObjectName(QStringLiteral("menuBarSection"));
    return item;
}

// Flattens the tree into one list by calling itself: a group leaves no trace of its own, a nested
// menu becomes a header followed by its entries, to any depth.
void addEntry(QList<VeskMenuEntity *> &out, const VeskMenuNode &node, const std::function<void()> &closePanel) {
    switch (node.kind) {
    case VeskMenuNode::Kind::group:
        for (const VeskMenuNode &member : node.children) addEntry(out, member, closePanel);
        break;
    case VeskMenuNode::Kind::menu:
        out.append(sectionHeader(node.label));
        // The conditional yields a list of its own, which the loop keeps alive until it ends; the
        // entries made from it have to copy what they need later.
        for (const VeskMenuNode &child : node.childrenAtOpen ? node.childrenAtOpen() : node.children)
            addEntry(out, child, closePanel);
        break;
    case VeskMenuNode::Kind::item: out.append(leafItem(node, closePanel)); break;
    }
}

} // namespace

// For children A, a group of B and C, and D, the result is A, divider, B, C, divider, D. Dividers
// are put in only at this level, so the members of a group or a nested menu stay together. The
// entries are created without a parent, and the caller takes them over.
QList<VeskMenuEntity *> VeskMenuBar::buildMenuItems(const VeskMenuNode &menu, const std::function<void()> &closePanel) {
    QList<VeskMenuEntity *> out;
    const QList<VeskMenuNode> children = menu.childrenAtOpen ? menu.childrenAtOpen() : menu.children;
    for (const VeskMenuNode &child : children) {
        addEntry(out, child, closePanel);
        out.append(new VeskMenuItemDivider);
    }
    // The divider after the last child is not in any menu yet, so it has to be deleted here.
    if (!out.isEmpty() && qobject_cast<VeskMenuItemDivider *>(out.last())) delete out.takeLast();
    return out;
}

// The order of the parts is fixed, whatever the order of the flags: Control and Shift with S gives
// "Ctrl+Shift+S". Control and Meta together still give a single "Ctrl". The portable form keeps
// the key's name untranslated.
QString VeskMenuBar::shortcutLabel(const VeskMenuShortcut &shortcut) {
    QStringList parts;
    if (shortcut.modifiers & (Qt::ControlModifier | Qt::MetaModifier)) parts << QStringLiteral("Ctrl");
    if (shortcut.modifiers & Qt::ShiftModifier) parts << QStringLiteral("Shift");
    if (shortcut.modifiers & Qt::AltModifier) parts << QStringLiteral("Alt");
    parts << QKeySequence(shortcut.key).toString(QKeySequence::PortableText);
    return parts.join(QLatin1Char('+'));
}

// A label of 120 with a shortcut of 50 gives 120 + 48 + 50 + 24 = 242; a label of 100 alone gives
// 148 and is raised to 200.
qreal VeskMenuBar::itemWidth(qreal labelWidth, std::optional<qreal> shortcutWidth) {
    qreal w = labelWidth + 48;
    if (shortcutWidth) w += *shortcutWidth + 24;
    return qMax<qreal>(w, 200);
}

void VeskMenuBar::fitHeight() {
    int need = kHeight;
    // The 8 is the row's top and bottom margin of 4 each: a button of 30 px needs 38 and leaves
    // the bar at 40, one of 38 px makes it 46.
    for (const MenuButton *b : buttons_) need = qMax(need, b->sizeHint().height() + 8);
    if (need != height() || maximumHeight() != need) setFixedHeight(need);
}

// The base class goes first; the buttons' size hints are then measured anew, since a theme change
// can alter their text.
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
        // Checked before the node is moved from, as its kind is still needed here.
        if (node.kind != VeskMenuNode::Kind::menu) continue;
        auto *button = new MenuButton(std::move(node), aim_, this);
        row->addWidget(button);
        buttons_.append(button);
    }
    row->addStretch(1);
    fitHeight();
    QStringList labels;
    for (const MenuButton *b : buttons_) labels << b->node().label;
    // One position per label in the same order, so keys[i] belongs to buttons_[i].
    const QList<int> keys = mnemonics(labels);
    for (qsizetype i = 0; i < buttons_.size(); ++i) buttons_[i]->setMnemonicIndex(keys[i]);
    roving_ = new VeskRovingFocus(this);
    roving_->setMembers(QList<QWidget *>(buttons_.begin(), buttons_.end()));
    // Alt, F10, the mnemonics and Escape work wherever the focus is in the window.
    qApp->installEventFilter(this);
}

VeskMenuBar::~VeskMenuBar() {
    // The application object may already be gone when the bar is destroyed at exit.
    if (qApp) qApp->removeEventFilter(this);
}

// Earlier labels choose first. For "File", "Format" and "Edit" the result is 0, 1, 0: the F of
// "Format" is taken, it has no other word start, so the second pass settles on its "o". Letters
// are compared in lower case, and a label with nothing left to take gets -1.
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

// Read from the buttons each time, so there is no second record of the open menu to keep in step.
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
    // The second modulo brings a negative remainder back into range: with three titles, one step
    // left of the first is (-1 % 3 + 3) % 3 = 2. A null or hidden `of` gives the first shown
    // title, whatever the step.
    return shown[((at < 0 ? 0 : at + step) % n + n) % n];
}

// Counts the titles only; a focus inside an open panel is asked for with panelHasFocus().
bool VeskMenuBar::holdsFocus() const {
    QWidget *focus = QApplication::focusWidget();
    return focus && buttons_.contains(focus);
}

void VeskMenuBar::focusBar() {
    MenuButton *first = neighbour(nullptr, 0);
    if (!first || !isVisible()) return;
    // Remembered only when coming from outside, or a title of the bar would become the place to go
    // back to.
    if (!holdsFocus()) before_ = QApplication::focusWidget();
    openedFromOutside_ = false;
    VeskFocusRing::markKeyboardUse(this);
    first->setFocus(Qt::ShortcutFocusReason);
}

void VeskMenuBar::leaveBar() {
    // A widget that was deleted, hidden or disabled meanwhile is not given the focus, but the
    // memory of it is cleared all the same.
    if (before_ && before_->isVisible() && before_->isEnabled()) before_->setFocus(Qt::ShortcutFocusReason);
    before_ = nullptr;
    openedFromOutside_ = false;
}

void VeskMenuBar::showMnemonics(bool on) {
    if (on == mnemonicsShown_) return;
    mnemonicsShown_ = on;
    for (MenuButton *b : buttons_) b->update();
}

// Returns true to swallow the key and false to let it travel on to its widget. Alt going down sets
// altAlone_, any other key or a mouse press clears it, and Alt's release reads it: Alt, F, release
// therefore does not move the focus to the bar.
bool VeskMenuBar::windowKey(QWidget *target, QKeyEvent *event) {
    const int key = event->key();
    // The keypad flag is dropped, so that a digit typed there with Alt counts as Alt alone.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->type() == QEvent::KeyRelease) {
        if (key != Qt::Key_Alt) return false;
        showMnemonics(false);
        const bool alone = altAlone_;
        altAlone_ = false;
        if (!alone || event->isAutoRepeat()) return false;
        // Alt leaves the menus altogether, as in a stock menu bar.
        if (MenuButton *open = openMenu()) {
            // Back where the keys were before the menu closes, so the focus
            // does not pass by the menu's title on the way.
            if (open->panelHasFocus() || holdsFocus()) leaveBar();
            open->close();
            return false;
        }
        if (holdsFocus()) leaveBar();
        else focusBar();
        return false;
    }
    if (key == Qt::Key_Alt) {
        // Platforms differ on whether Alt's own press carries the Alt flag.
        const bool alone = (mods & ~Qt::AltModifier) == Qt::NoModifier;
        // Repeats of a held Alt are left out, or one arriving after another key would make Alt
        // look untouched again.
        if (!event->isAutoRepeat()) altAlone_ = alone;
        showMnemonics(alone);
        return false;
    }
    altAlone_ = false;
    if (!(mods & Qt::AltModifier)) showMnemonics(false);
    // What a dialog or another menu over the window has the keys of stays theirs.
    for (QWidget *w = target; w && w != window(); w = w->parentWidget())
        if (w->property("veskOverlayLayer").toBool() && !qobject_cast<MenuPanel *>(w)) return false;
    // Letters and digits are matched by key code, which does not depend on the text Alt makes of
    // them; other characters have only the event's text to go by.
    const bool letter = (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
    if (mods == Qt::AltModifier && (letter || !event->text().isEmpty())) {
        const QChar typed = letter ? QChar(key).toLower() : event->text().at(0).toLower();
        for (MenuButton *b : buttons_)
            if (!b->isHidden() && b->mnemonic() == typed) {
                // Going from one open menu to another by Alt and a letter keeps the place
                // remembered at the first.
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
            // This runs before the panel's own handling of Escape. The focus is moved out first,
            // so that closing finds it already gone from the panel and has nothing to send to the
            // title.
            if (open->panelHasFocus() && openedFromOutside_ && before_) leaveBar();
            open->close();
            return true;
        }
        // A title reached without a remembered place, for example by Tab, lets Escape pass on.
        if (holdsFocus() && before_) {
            leaveBar();
            return true;
        }
    }
    return false;
}

void VeskMenuBar::windowPress(QWidget *target, QMouseEvent *event) {
    // A click while Alt is held makes it a combination, so its release will not move the focus.
    altAlone_ = false;
    MenuButton *open = openMenu();
    if (!open) return;
    // A click anywhere but on the open menu's title or panel closes it. Where
    // it lands counts, not the widget it reached: a press that an entry leaves
    // to its parents reaches the window too.
    const QPoint at = target->mapTo(window(), event->position().toPoint());
    if (open->buttonRect().contains(at) || open->panelRect().contains(at)) return;
    open->close();
}

// Sitting on the application, the filter sees the events of all widgets and first narrows them to
// this window while the bar is visible. Mouse presses are only watched: returning false lets the
// click still do its work where it landed.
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
        // With no focus widget, the window itself counts as the first receiver.
        if (focus ? target != focus : target != window()) return false;
        return windowKey(target, static_cast<QKeyEvent *>(event));
    }
    if (type == QEvent::MouseMove && watched->isWidgetType() &&
        (watched == this || buttons_.contains(static_cast<QWidget *>(watched)))) {
        auto *w = static_cast<QWidget *>(watched);
        const QPointF local = static_cast<QMouseEvent *>(event)->position();
        // Positions are turned into window coordinates, so that moves over the bar and over
        // different buttons form one continuous path.
        aim_.updatePointer(QPointF(w->mapTo(window(), QPoint(0, 0))) + local);
    }
    return VeskWidget::eventFilter(watched, event);
}

void VeskMenuBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), theme().colors().background);
    p.fillRect(QRect(0, height() - 1, width(), 1), theme().colors().border);
}
