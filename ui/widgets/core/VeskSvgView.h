#pragma once

#include "ui/theme/VeskColor.h"
#include "ui/theme/VeskSvgAsset.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <optional>

// A named picture at a fixed size; icons take their tint from the current look.
// A picture of icon size (at most kIconMaxSide) grows with the text scale.
class VeskSvgView : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    static constexpr qreal kIconMaxSide = 24;

    // A picture says nothing unless the page names it.
    QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }

    // A negative width or height keeps the picture's own.
    VeskSvgView(VeskSvgAsset asset, std::optional<QColor> color, bool lookTint, const QSizeF &size,
                QWidget *parent = nullptr);

    VeskSvgAsset asset() const { return asset_; }
    void setAsset(VeskSvgAsset asset);
    // Tints with a palette role of the current look (unless a colour is set).
    void setTintRole(VeskColor::Role role);
    void setColor(std::optional<QColor> color);
    // The tint it draws with now (none: the picture's own colours).
    std::optional<QColor> tint() const;
    // The drawn size: the given one, times the text scale for an icon.
    QSizeF pictureSize() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VeskSvgAsset asset_;
    std::optional<QColor> color_;
    bool lookTint_;
    VeskColor::Role role_ = nullptr;
    QSizeF size_;
};
