#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <optional>

class Timer;
class VeskRovingFocus;
class VeskMenu;
class VeskMenuEntity;
class VeskMenuItem;
class VeskTextView;
class MenuPanel;
class MenuButton;

// A shortcut shown beside a menu item. The bar only labels it: it binds no key.
struct VeskMenuShortcut {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
};

// A node of the menu tree: a menu (a label over its children), a group (its
// members without lines between them) or an item. An item without an action,
// or whose `enabled` answers false when its panel is built, is disabled.
struct VeskMenuNode {
    enum class Kind { menu, group, item };
    Kind kind = Kind::item;
    QString label;
    QList<VeskMenuNode> children;
    std::optional<VeskMenuShortcut> shortcut;
    std::function<void()> action;
    std::function<bool()> enabled;
    // A menu whose children are made anew each time its panel opens.
    std::function<QList<VeskMenuNode>()> childrenAtOpen;

    static VeskMenuNode menu(QString label, QList<VeskMenuNode> children);
    static VeskMenuNode group(QList<VeskMenuNode> members);
    static VeskMenuNode item(QString label, std::function<void()> action,
                             std::optional<VeskMenuShortcut> shortcut = std::nullopt,
                             std::function<bool()> enabled = {});
};

// Keeps a neighbour's menu from opening while the pointer travels from the bar
// towards an open panel: an open request made while the pointer heads for the
// open panel waits until the pointer rests on that neighbour. Positions and
// rectangles are in window coordinates.
class MenuAimController {
public:
    static constexpr qreal kMinMove = 2.5;
    static constexpr qreal kRaise = 6;

    void updatePointer(QPointF position);
    void notifyOpened(MenuButton *menu, QRectF panelRect);
    void notifyClosed(MenuButton *menu);
    // Runs `open` at once unless another menu is open and the pointer aims at it.
    void requestOpen(QRectF buttonRect, MenuButton *menu, std::function<void()> open);
    void cancelRequest(MenuButton *menu);

    bool isAiming() const;
    MenuButton *openMenu() const { return open_; }
    MenuButton *pendingMenu() const { return pending_; }

    // Whether `p` lies inside or on an edge of the triangle a, b, c.
    static bool inTriangle(QPointF p, QPointF a, QPointF b, QPointF c);

private:
    void maybeReleasePending();
    void clearPending();

    MenuButton *open_ = nullptr;
    QRectF panel_;
    std::optional<QPointF> current_;
    std::optional<QPointF> previous_;
    MenuButton *pending_ = nullptr;
    QRectF pendingRect_;
    std::function<void()> pendingOpen_;
};

// One top-level menu of the bar: a flat text button whose panel opens when the
// pointer enters it (unless the pointer aims at another open panel) or on a
// click, and closes 150 ms after the pointer left both button and panel, on a
// click, or when an item is chosen. A click on a panel the pointer opened
// keeps it open (the user clicked to open it); the next click closes it.
// Opening one menu closes any other of the bar. Space, Enter and Down open it
// too; the panel's items then take Up, Down, Enter and Escape, and Left and
// Right go on to the neighbouring menu. A screen reader hears a menu item of
// the menu bar that has a pop-up.
class MenuButton : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    static constexpr int kCloseDelayMs = 150;

    MenuButton(VeskMenuNode menu, MenuAimController &aim, QWidget *parent = nullptr);
    ~MenuButton() override;

    const VeskMenuNode &node() const { return menu_; }
    bool isOpen() const { return panel_ != nullptr; }
    MenuPanel *panel() const { return panel_; }
    void open();
    void close();
    // Opens the panel with the keys in it and its first item lit.
    void openFromKeyboard();
    // The letter Alt plus it opens the menu: its position in the label, -1 for none.
    int mnemonicIndex() const { return mnemonic_; }
    void setMnemonicIndex(int index);
    QChar mnemonic() const;
    QRectF buttonRect() const;
    QRectF panelRect() const;
    // The keys are in the open panel.
    bool panelHasFocus() const;

    QSize sizeHint() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::MenuItem; }
    QString accessibleText() const override { return menu_.label; }
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override { return {QAccessibleActionInterface::showMenuAction()}; }
    void doAccessibleAction(const QString &) override { openFromKeyboard(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyActivated() override;
    void themeChanged() override;

private:
    friend class MenuPanel;
    void toggle();
    void checkShouldClose();
    void panelHovered(bool over);
    void closeOthers();
    // Closes the panel; the focus, when it was in the panel, goes back to
    // where it was before the menu bar took it.
    void closeAndLeave();

    VeskMenuNode menu_;
    MenuAimController &aim_;
    VeskTextView *text_;
    QPointer<MenuPanel> panel_;
    bool overButton_ = false;
    bool overPanel_ = false;
    // The pointer opened the panel and no click came since.
    bool openedByHover_ = false;
    int mnemonic_ = -1;
};

// The panel of an open menu, placed under its button on the window's menu
// layer. It covers only itself, so the pointer reaches the other buttons.
class MenuPanel : public VeskWidget {
    Q_OBJECT
public:
    MenuPanel(MenuButton *button, QList<VeskMenuEntity *> entries);
    VeskMenu *menu() const { return menu_; }
    QList<VeskMenuItem *> items() const;
    // Lights the next (+1) or previous (-1) enabled item, round the ends.
    void moveActive(int direction);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QPointer<MenuButton> button_;
    VeskMenu *menu_;
};

// The strip of menus over the page: 40 px high, the look's background with a
// bottom border, one button per top-level menu node (other top-level nodes
// are not shown); every pointer move over it feeds the aim controller.
//
// From the keyboard, as a stock menu bar: Alt (pressed and released alone) or
// F10 moves the focus to the first title and back; while Alt is held each
// title underlines its mnemonic, and Alt with that letter opens its menu. The
// titles are one Tab stop, the first of the window; Left and Right move
// between them. Escape closes an open menu however it was opened, and a click
// elsewhere in the window closes it too. A screen reader hears a menu bar.
class VeskMenuBar : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;

    explicit VeskMenuBar(QList<VeskMenuNode> menus, QWidget *parent = nullptr);
    ~VeskMenuBar() override;
    const QList<MenuButton *> &buttons() const { return buttons_; }
    MenuAimController &aim() { return aim_; }
    // Whether the titles underline their mnemonics now (Alt is held).
    bool showsMnemonics() const { return mnemonicsShown_; }
    // The open menu, if any (never more than one).
    MenuButton *openMenu() const;
    // Gives the first title the focus, remembering where it was.
    void focusBar();
    // The mnemonic positions of these labels: the first letter of each not
    // taken by an earlier label, else -1.
    static QList<int> mnemonics(const QStringList &labels);

    QAccessible::Role accessibleRole() const override { return QAccessible::MenuBar; }
    QString accessibleText() const override { return QStringLiteral("Menu bar"); }

    // The panel's entries of a menu: each child's entries, a divider after
    // each, none at the end. A menu child adds a section header and its
    // children; a group its members; an item its row.
    static QList<VeskMenuEntity *> buildMenuItems(const VeskMenuNode &menu, const std::function<void()> &closePanel);
    // "Ctrl" (Control or Meta), "Shift", "Alt" and the key, joined by "+".
    static QString shortcutLabel(const VeskMenuShortcut &shortcut);
    // The laid-out label width, plus the shortcut's width and 24 when there is
    // one, plus 48; at least 200.
    static qreal itemWidth(qreal labelWidth, std::optional<qreal> shortcutWidth);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void themeChanged() override;

private:
    // 40 pixels, or as tall as the buttons' text needs at a larger text size.
    void fitHeight();
    friend class MenuButton;
    friend class MenuPanel;
    // A key or click anywhere in the bar's window.
    bool windowKey(QWidget *target, QKeyEvent *event);
    void windowPress(QWidget *target, QMouseEvent *event);
    void showMnemonics(bool on);
    void leaveBar();
    // The neighbour `step` titles away, round the ends.
    MenuButton *neighbour(MenuButton *of, int step) const;
    bool holdsFocus() const;

    MenuAimController aim_;
    QList<MenuButton *> buttons_;
    VeskRovingFocus *roving_;
    bool mnemonicsShown_ = false;
    // Alt went down and nothing else since.
    bool altAlone_ = false;
    // Where the focus was before Alt or F10 took it to the bar.
    QPointer<QWidget> before_;
    // A menu opened with Alt and its letter from outside the bar: Escape
    // goes back to where the focus was, not to the menu's title.
    bool openedFromOutside_ = false;
};

// The menu bar over the page: the strip, then `child` filling the rest.
class CrossPlatformMenuBar : public QWidget {
    Q_OBJECT
public:
    CrossPlatformMenuBar(QList<VeskMenuNode> menus, QWidget *child = nullptr, QWidget *parent = nullptr);
    VeskMenuBar *bar() const { return bar_; }

private:
    VeskMenuBar *bar_;
};
