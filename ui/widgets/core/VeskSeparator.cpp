/*
 * Draws a horizontal line whose fixed height and painting both depend on isEtched(), so that they
 * agree after a look switch.
 */
#include "ui/widgets/core/VeskSeparator.h"

#include <QPainter>

VeskSeparator::VeskSeparator(VeskColor::Role color, QWidget *parent) : VeskWidget(parent), color_(color) {
    setObjectName(QStringLiteral("veskSeparator"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

bool VeskSeparator::isEtched() const { return theme().chrome().bevel && !theme().chrome().terminal; }

QSize VeskSeparator::sizeHint() const { return QSize(0, isEtched() ? 2 : 1); }

void VeskSeparator::themeChanged() {
    // The constructor fixed the height for the look of that moment; kept through a switch to a
    // bevelled look, it would cut off the white row.
    setFixedHeight(sizeHint().height());
    VeskWidget::themeChanged();
}

void VeskSeparator::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (isEtched()) {
        p.fillRect(QRect(0, 0, width(), 1), veskArgb(0xFF808080));
        p.fillRect(QRect(0, 1, width(), 1), Qt::white);
        return;
    }
    p.fillRect(QRect(0, 0, width(), 1), theme().colors().*color_);
}
