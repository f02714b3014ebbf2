/*
 * Lays out one content widget with the given padding and paints an antialiased rounded rectangle
 * behind it, taking the radius and the colour from the theme at each paint.
 */
#include "ui/pages/debug/DebugBox.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

DebugBox::DebugBox(QWidget *content, int padding, QWidget *parent) : VeskWidget(parent) {
    setObjectName(QStringLiteral("debugBox"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(padding, padding, padding, padding);
    l->addWidget(content);
}

void DebugBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    const qreal radius = theme().chrome().borderRadius;
    box.addRoundedRect(QRectF(rect()), radius, radius);
    // The corners outside the path are left unpainted.
    p.fillPath(box, theme().colors().surfaceSecondary);
}
