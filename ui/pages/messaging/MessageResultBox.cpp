#include "ui/pages/messaging/MessageResultBox.h"

#include "ui/theme/VeskBoxDecoration.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QPainter>
#include <QVBoxLayout>

MessageResultBox::MessageResultBox(QWidget *parent) : VeskWidget(parent) {
    setObjectName(QStringLiteral("messageResult"));
    VeskTextOptions o;
    o.monospace = true;
    o.ellipsis = false;
    text_ = VeskText::primary13(QString(), o);
    text_->setObjectName(QStringLiteral("messageResultText"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(12, 12, 12, 12);
    l->addWidget(text_);
}

QString MessageResultBox::text() const { return text_->text(); }

void MessageResultBox::setText(const QString &text) { text_->setText(text); }

void MessageResultBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    VeskBoxDecoration d;
    d.color = theme().colors().surfaceSecondary;
    d.radius = theme().chrome().borderRadius;
    d.paint(p, QRectF(rect()));
}
