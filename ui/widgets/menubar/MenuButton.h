#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"
#include "ui/widgets/menubar/MenuPanel.h"
#include "ui/widgets/menubar/VeskMenuNode.h"

#include <QPoint>
#include <QPointer>
#include <QRectF>

#include <optional>

class MenuAimController;
class VeskTextView;

// One top-level menu of the bar: a flat text button whose panel opens when the
// pointer enters it (unless the pointer aims at another open panel) or on a
// click (not when it appears under a pointer at rest, as when a page above the
// bar closes: the pointer must move first), and closes 150 ms after the
// pointer left both button and panel, on a click, or when an item is chosen. A click on a panel the pointer opened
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
    QStringList accessibleKeyBindings(const QString &action) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyActivated() override;
    void themeChanged() override;

private:
    friend class MenuPanel;
    void openOnHover();
    void toggle();
    void checkShouldClose();
    void panelHovered(bool over);
    void closeOthers();
    // Closes the panel; the focus, when it was in the panel, goes back to
    // where it was before the menu bar took it.
    void closeAndLeave();
    // Closes the menu for its chosen item, which runs next: the focus waits
    // on the hidden menu, unheard, so that what the item opens takes it
    // straight from there; where nothing took it, it goes back after.
    void closeForItem();
    // Hides and lets go of the open panel.
    void dropPanel();
    // Tells assistive technology the menu opened or closed.
    void tellExpandedChanged();

    VeskMenuNode menu_;
    MenuAimController &aim_;
    VeskTextView *text_;
    QPointer<MenuPanel> panel_;
    // A menu opening from the keyboard takes the focus from the one it closes.
    inline static bool handingFocus_ = false;
    bool overButton_ = false;
    bool overPanel_ = false;
    // The pointer opened the panel and no click came since.
    bool openedByHover_ = false;
    // Where the pointer rested when the button appeared.
    std::optional<QPoint> restingAt_;
    int mnemonic_ = -1;
};
