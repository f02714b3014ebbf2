/*
 * Stacks an optional bar over a stretching body and fills the background with a theme colour
 * looked up at each paint.
 */
#include "ui/widgets/core/VeskScaffold.h"

#include <QPainter>
#include <QVBoxLayout>

VeskScaffold::VeskScaffold(QWidget *body, VeskColor::Role background, QWidget *appBar, QWidget *parent)
    : VeskWidget(parent), body_(body), appBar_(appBar), background_(background) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    if (appBar_) l->addWidget(appBar_);
    if (body_) l->addWidget(body_, 1);
    // Qt clears nothing behind an opaque-paint widget, so only a colour of alpha 255 may claim it.
    setAttribute(Qt::WA_OpaquePaintEvent, (theme().colors().*background_).alpha() == 255);
}

void VeskScaffold::themeChanged() {
    setAttribute(Qt::WA_OpaquePaintEvent, (theme().colors().*background_).alpha() == 255);
    VeskWidget::themeChanged();
}

void VeskScaffold::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), theme().colors().*background_);
}
