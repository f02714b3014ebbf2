/*
 * Shows one result as selectable monospace text with a copy button beside it, on a rounded
 * background the widget paints itself; setText feeds both children, so the copied text matches the
 * shown text.
 */
#include "ui/pages/messaging/MessageResultBox.h"

#include "ui/theme/VeskBoxDecoration.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/core/VeskSelectableTextView.h"
#include "ui/widgets/core/VeskText.h"

#include <QHBoxLayout>
#include <QPainter>

MessageResultBox::MessageResultBox(QWidget *parent) : VeskWidget(parent) {
    setObjectName(QStringLiteral("messageResult"));
    VeskTextOptions o;
    o.monospace = true;
    o.ellipsis = false;
    text_ = new VeskSelectableTextView(QString(), VeskText::style(VeskText::Kind::primary13, o));
    text_->setObjectName(QStringLiteral("messageResultText"));
    text_->setAccessibleName(QStringLiteral("Result"));
    copy_ = new CopyButton(QString());
    copy_->setObjectName(QStringLiteral("messageResultCopy"));
    copy_->setAccessibleName(QStringLiteral("Copy result"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(12, 12, 12, 12);
    l->setSpacing(8);
    // The text takes all the spare width, and the button stays at the top when the text wraps over
    // many lines.
    l->addWidget(text_, 1);
    l->addWidget(copy_, 0, Qt::AlignTop);
}

QString MessageResultBox::text() const { return text_->text(); }

// MessagingView calls this on each redraw of a card, also when nothing changed, so the copy button
// is updated only when its own text differs.
void MessageResultBox::setText(const QString &text) {
    text_->setText(text);
    if (copy_->copyText() != text) copy_->setCopyText(text);
}

void MessageResultBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    VeskBoxDecoration d;
    d.color = theme().colors().surfaceSecondary;
    d.radius = theme().chrome().borderRadius;
    d.paint(p, QRectF(rect()));
}
