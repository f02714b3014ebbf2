/*
 * Gives a menu panel a row that holds no action and reports itself to screen readers as a
 * separator.
 */
#pragma once

#include "ui/widgets/containers/VeskMenuEntity.h"
#include "ui/widgets/core/VeskAccessible.h"

// A thin line between groups of menu entries.
class VeskMenuItemDivider : public VeskMenuEntity, public VeskAccessibleSource {
    Q_OBJECT
public:
    explicit VeskMenuItemDivider(QWidget *parent = nullptr);
    qreal entityWidth() const override { return 200; }
    // Repeats the constructor's fixed height and the width from entityWidth(), so change them
    // together.
    QSize sizeHint() const override { return QSize(200, 10); }
    QAccessible::Role accessibleRole() const override { return QAccessible::Separator; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
