#pragma once

#include "ui/theme/VeskColor.h"
#include "ui/widgets/core/VeskWidget.h"

// A full-width line: one pixel in a colour role, or, in a bevelled look, an
// etched groove (grey over white, two pixels) whatever the colour.
class VeskSeparator : public VeskWidget {
    Q_OBJECT
public:
    explicit VeskSeparator(VeskColor::Role color = &VeskColor::divider, QWidget *parent = nullptr);
    bool isEtched() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;

private:
    VeskColor::Role color_;
};
