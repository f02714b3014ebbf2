#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QList>
#include <QPointer>

class MenuButton;
class VeskMenu;
class VeskMenuEntity;
class VeskMenuItem;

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
