#pragma once

#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QPointer>
#include <functional>

// The 380 px detail panel at the side of the explorer, auction and asset
// pages: a header with the title, an optional "More actions" menu and a close
// button, above the content, which scrolls when the panel's height is bounded
// (from the keyboard too: see VeskFocusFrame).
// Escape closes it as the close button does; the keyboard's focus then goes
// back to where the panel was opened from.
class VeskTextView;

class VeskSidePanel : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::Pane; }
    QString accessibleText() const override { return title_; }

    static constexpr int kWidth = 380;

    VeskSidePanel(const QString &title, QWidget *child, std::function<void()> onClose,
                  VeskRowMenuButton::ItemsBuilder itemsBuilder = {}, QWidget *parent = nullptr);

    QWidget *child() const { return child_; }
    // A footer below the content that does not scroll with it: the control
    // that ends a form (its button and error line) stays in view.
    void setFooter(QWidget *footer);
    // The title is an id in a short form of `whole`: where even that has no
    // room it is cut once, in its middle (VeskTextView::showAsId).
    void showTitleAsId(const QString &whole);
    // The control that had the focus when the panel was opened.
    QWidget *opener() const { return opener_; }
    void close();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString title_;
    VeskTextView *titleView_;
    QWidget *child_;
    std::function<void()> onClose_;
    QPointer<QWidget> opener_;
};
