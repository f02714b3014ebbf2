#include "ui/widgets/containers/VeskMenuItemDivider.h"

#include <QPainter>
#include <QSysInfo>

VeskMenuItemDivider::VeskMenuItemDivider(QWidget *parent) : VeskMenuEntity(parent) {
    setObjectName(QStringLiteral("veskMenuDivider"));
    setFixedHeight(10);
}

void VeskMenuItemDivider::paintEvent(QPaintEvent *) {
    const int inset = QSysInfo::productType() == QLatin1String("windows") ? 8 : 16;
    QPainter p(this);
    p.fillRect(QRect(inset, height() / 2, width() - 2 * inset, 1), theme().colors().divider);
}
