#pragma once

#include "ui/theme/VeskSvgAsset.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>

class VeskTooltip;

// A square icon button on a filled box (close buttons of panels, the row
// menu), with a tooltip.
class VeskIconBoxButton : public VeskWidget {
    Q_OBJECT
public:
    VeskIconBoxButton(VeskSvgAsset icon, std::function<void()> onTap, const QString &tooltip, int size = 28,
                      QWidget *parent = nullptr);

    VeskTooltip *tooltip() const { return tooltip_; }
    bool isHovered() const { return hovered_; }
    QSize sizeHint() const override { return QSize(size_, size_); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    VeskSvgAsset icon_;
    std::function<void()> onTap_;
    int size_;
    VeskTooltip *tooltip_;
    bool hovered_ = false;
};
