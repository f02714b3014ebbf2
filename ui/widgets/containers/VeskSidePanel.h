#pragma once

#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>

// The 380 px detail panel at the side of the explorer, auction and asset
// pages: a header with the title, an optional "More actions" menu and a close
// button, above the content, which scrolls when the panel's height is bounded.
class VeskSidePanel : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::Pane; }
    QString accessibleText() const override { return title_; }

    static constexpr int kWidth = 380;

    VeskSidePanel(const QString &title, QWidget *child, std::function<void()> onClose,
                  VeskRowMenuButton::ItemsBuilder itemsBuilder = {}, QWidget *parent = nullptr);

    QWidget *child() const { return child_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString title_;
    QWidget *child_;
};
