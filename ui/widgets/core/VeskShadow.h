#pragma once

#include "ui/widgets/components/ShadowSize.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>
#include <optional>

// A child over a soft shadow in the look's shadow colour with its large
// corner radius. Keeps a few pixels around the child for the shadow.
class VeskShadow : public VeskWidget {
    Q_OBJECT
public:
    static constexpr int kRoom = 2;
    // The corner radius of the box the child fills with an opaque colour, or
    // none where the child lets what lies under it show through.
    using OpaqueRadius = std::function<std::optional<qreal>()>;

    explicit VeskShadow(QWidget *child, ShadowSize size = ShadowSize::regular, QWidget *parent = nullptr);
    QWidget *child() const { return child_; }
    // With it, the shadow is painted only around the child's box, where it
    // shows: a large card costs a ring, not its whole area three times over.
    void setOpaqueRadius(OpaqueRadius opaqueRadius) { opaqueRadius_ = std::move(opaqueRadius); }
    // Where the shadow paints: the widget, less what an opaque child covers.
    QRegion shadowRegion() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *child_;
    ShadowSize size_;
    OpaqueRadius opaqueRadius_;
};
