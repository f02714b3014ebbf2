/*
 * Holds the width at one pixel, lets the height expand, and reads the divider colour from the
 * theme at each paint.
 */
#include "ui/pages/configeditors/VerticalRule.h"

#include <QPainter>

VerticalRule::VerticalRule(QWidget *parent) : VeskWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFixedWidth(1);
}

void VerticalRule::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), theme().colors().divider);
}
