#pragma once

#include "ui/widgets/containers/VeskMenu.h"

#include <QList>
#include <QPointer>

class MenuButton;
class VeskMenuEntity;
class VeskMenuItem;

// The panel of an open menu, placed under its button on the window's menu
// layer. It covers only itself, so the pointer reaches the other buttons.
// It is the menu itself, named by its title, with the drop shadow under its
// box: a screen reader meets the menu and its items, nothing around them.
class MenuPanel : public VeskMenu {
    Q_OBJECT
public:
    static constexpr int kShadow = 3;

    MenuPanel(MenuButton *button, QList<VeskMenuEntity *> entries);
    QList<VeskMenuItem *> items() const;
    QSize sizeHint() const override;
    // Lights the next (+1) or previous (-1) enabled item, round the ends.
    void moveActive(int direction);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    QRectF boxRect() const override;

private:
    QPointer<MenuButton> button_;
};
