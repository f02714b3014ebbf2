#pragma once

#include "ui/widgets/components/ShadowSize.h"
#include "ui/widgets/core/VeskWidget.h"

// A child over a soft shadow in the look's shadow colour with its large
// corner radius. Keeps a few pixels around the child for the shadow.
class VeskShadow : public VeskWidget {
    Q_OBJECT
public:
    static constexpr int kRoom = 2;

    explicit VeskShadow(QWidget *child, ShadowSize size = ShadowSize::regular, QWidget *parent = nullptr);
    QWidget *child() const { return child_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *child_;
    ShadowSize size_;
};
