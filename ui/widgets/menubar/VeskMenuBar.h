#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"
#include "ui/widgets/menubar/MenuAimController.h"
#include "ui/widgets/menubar/MenuButton.h"
#include "ui/widgets/menubar/VeskMenuNode.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

class VeskMenuEntity;
class VeskRovingFocus;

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
