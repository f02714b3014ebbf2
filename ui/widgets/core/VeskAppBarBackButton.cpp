/*
 * Wraps an icon button in a widget whose layout adds the left inset, and passes the press callback
 * on to it; with 8 px of padding around a 24 px icon, the content spans 40 px.
 */
#include "ui/widgets/core/VeskAppBarBackButton.h"

#include <QHBoxLayout>

VeskAppBarBackButton::VeskAppBarBackButton(std::function<void()> onPressed, QWidget *parent) : QWidget(parent) {
    VeskButtonOptions o;
    o.variant = ButtonVariant::icon;
    o.icon = VeskSvgAsset::arrowLeft;
    o.iconWidth = 24;
    o.iconHeight = 24;
    o.padding = QMarginsF(8, 8, 8, 8);
    button_ = new VeskButton(QString(), VeskButton::sync(std::move(onPressed)), o);
    button_->setObjectName(QStringLiteral("appBarBackButton"));
    button_->setAccessibleName(QStringLiteral("Back"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(8, 0, 0, 0);
    l->addWidget(button_);
}
