#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QList>
#include <functional>

class VeskMenuEntity;

// The "More actions" button of a row: opens the row's menu under its
// bottom-right corner. An empty list of entries opens nothing.
class VeskRowMenuButton : public VeskWidget {
    Q_OBJECT
public:
    using ItemsBuilder = std::function<QList<VeskMenuEntity *>()>;

    VeskRowMenuButton(ItemsBuilder itemsBuilder, bool boxed = false, QWidget *parent = nullptr);

    // Opens the menu (as a click does).
    void open();
    // What a screen reader calls the button when a page holds more than one
    // ("More actions for Block 12"); the tooltip keeps "More actions".
    void setMenuName(const QString &name);
    QWidget *control() const { return control_; }

protected:
    void themeChanged() override;

private:
    void sizeBox();

    ItemsBuilder itemsBuilder_;
    QWidget *box_ = nullptr;
    QWidget *control_ = nullptr;
};
