#pragma once

#include "ui/theme/VeskRadius.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>
#include <optional>

// The bare tap target of rows, chips and menu triggers: the child, lit while
// the pointer is over it (only when it has an action), clipped to the look's
// corner radius; a click anywhere on it runs the action.
class VeskTappable : public VeskWidget {
    Q_OBJECT
public:
    // The highlight: `hoverColor` when given, else the text colour at 4 %.
    VeskTappable(QWidget *child, std::function<void()> onTap, VeskRadius radius = VeskRadius::none,
                 std::optional<QColor> hoverColor = std::nullopt, QWidget *parent = nullptr);

    QWidget *child() const { return child_; }
    void setOnTap(std::function<void()> onTap);
    // A highlight that follows the look (used instead of a fixed colour).
    void setHoverColor(std::function<QColor(const VeskColor &)> color) { hoverFn_ = std::move(color); }
    bool isHovered() const { return hovered_; }
    QColor highlightColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateCursor();

    QWidget *child_;
    std::function<void()> onTap_;
    VeskRadius radius_;
    std::optional<QColor> hoverColor_;
    std::function<QColor(const VeskColor &)> hoverFn_;
    bool hovered_ = false;
    bool pressed_ = false;
};
