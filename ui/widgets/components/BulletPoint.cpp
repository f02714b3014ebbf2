/*
 * Places a fixed-width bullet beside the text, which takes the remaining width; both are aligned
 * to the top, so the bullet stays level with the first line when the text wraps.
 */
#include "ui/widgets/components/BulletPoint.h"

#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>

BulletPoint::BulletPoint(const QString &text, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bulletPoint"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 8);
    row->setSpacing(0);
    auto *bullet = VeskText::secondary13(QStringLiteral("\u2022  "));
    bullet->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(bullet, 0, Qt::AlignTop);
    row->addWidget(VeskText::secondary13(text), 1, Qt::AlignTop);
}
