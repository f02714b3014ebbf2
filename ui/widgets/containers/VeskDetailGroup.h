#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QList>

enum class VeskDetailFill { sunken, canvas };

// A box of label–value lines and headings: sunken (secondary surface, 8 px
// gaps) or on the canvas (page background, 10 px gaps).
class VeskDetailGroup : public VeskWidget {
    Q_OBJECT
public:
    VeskDetailGroup(const QList<QWidget *> &children, VeskDetailFill fill = VeskDetailFill::sunken,
                    QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VeskDetailFill fill_;
};
