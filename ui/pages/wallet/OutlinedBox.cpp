/*
 * Paints a rounded border and an optional tint around one content widget, and builds the error box
 * on top of that. Colours are kept as roles and looked up in the theme at paint time.
 */
#include "ui/pages/wallet/OutlinedBox.h"

#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

OutlinedBox::OutlinedBox(QWidget *content, int padding, QWidget *parent) : VeskWidget(parent) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(padding, padding, padding, padding);
    l->addWidget(content);
}

void OutlinedBox::setBorderRole(VeskColor::Role role) {
    if (border_ == role) return;
    border_ = role;
    update();
}

void OutlinedBox::setTint(std::optional<VeskColor::Role> role, qreal opacity) {
    tint_ = role;
    tintOpacity_ = opacity;
    update();
}

void OutlinedBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeskColor &colors = theme().colors();
    // The look's radius, capped at 8: 12 paints as 8, 4 stays 4.
    const qreal radius = qMin<qreal>(theme().chrome().borderRadius, 8);
    QPainterPath box;
    // Half a pixel in, the 1-px line covers whole pixels and is not cut at the widget's edge.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (tint_) p.fillPath(box, veskWithOpacity(colors.*(*tint_), tintOpacity_));
    p.setPen(QPen(colors.*border_, 1));
    p.drawPath(box);
}

// text must not be null: it receives the view, which the box owns. The box starts hidden, so the
// caller both fills and shows it.
OutlinedBox *errorBox(VeskTextView **text, const QString &objectName) {
    VeskTextStyle style = VeskText::style(VeskText::Kind::primary13);
    style.role = &VeskColor::error;
    *text = new VeskTextView(QString(), style);
    auto *box = new OutlinedBox(*text);
    box->setObjectName(objectName);
    box->setBorderRole(&VeskColor::error);
    box->setTint(&VeskColor::error, 0.1);
    box->setVisible(false);
    return box;
}

VeskTextView *boldLine(const QString &text) {
    VeskTextOptions o;
    o.bold = true;
    return VeskText::primary13(text, o);
}
