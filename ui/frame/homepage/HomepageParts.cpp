/*
 * Paints a rounded box in the theme's colours and builds a dialog's title row. Colour and radius
 * are read at each paint, not stored.
 */
#include "ui/frame/homepage/HomepageParts.h"

#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include <QHBoxLayout>
#include <QPainter>

void HomepageSurfaceBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme().colors().surface);
    const qreal r = theme().chrome().borderRadius;
    p.drawRoundedRect(QRectF(rect()), r, r);
}

QHBoxLayout *homepageDialogHeader(const QString &title, QWidget *closes) {
    // Made without a parent: the caller adds it to a layout or widget of its own, which then takes
    // the title and button as children.
    auto *header = new QHBoxLayout;
    header->addWidget(VeskText::primary20(title), 1);
    VeskButtonOptions o;
    o.variant = ButtonVariant::icon;
    o.icon = VeskSvgAsset::x;
    o.small = true;
    // `closes` is kept as a plain pointer and used on the press, so it must live as long as the
    // button.
    auto *close = new VeskButton(QString(), VeskButton::sync([closes] { VeskDialogRoute::closeOf(closes); }), o);
    close->setObjectName(QStringLiteral("HomepageDialogClose"));
    close->setAccessibleName(QStringLiteral("Close"));
    header->addWidget(close, 0, Qt::AlignTop);
    return header;
}
