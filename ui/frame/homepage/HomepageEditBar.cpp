/*
 * Puts the two buttons at the right end of a row and paints the line above them. The callbacks are
 * moved into the buttons, and the saving state reaches both of them through setSaving.
 */
#include "ui/frame/homepage/HomepageEditBar.h"

#include "ui/widgets/buttons/VeskButton.h"

#include <QHBoxLayout>
#include <QPainter>

HomepageEditBar::HomepageEditBar(std::function<void()> onAdd, std::function<QCoro::Task<void>()> onDone,
                                 QWidget *parent)
    : VeskWidget(parent) {
    setObjectName(QStringLiteral("HomepageEditBar"));
    auto *row = new QHBoxLayout(this);
    // 12 above the line, then 10 above and below the buttons.
    row->setContentsMargins(0, 12 + 1 + 10, 0, 10);
    row->setSpacing(8);
    row->addStretch(1);
    VeskButtonOptions secondary;
    secondary.variant = ButtonVariant::secondary;
    add_ = new VeskButton(QStringLiteral("Add Widget"), VeskButton::sync(std::move(onAdd)), secondary);
    add_->setObjectName(QStringLiteral("HomepageAddWidget"));
    done_ = new VeskButton(QStringLiteral("Done"), std::move(onDone));
    done_->setObjectName(QStringLiteral("HomepageDone"));
    row->addWidget(add_);
    row->addWidget(done_);
}

void HomepageEditBar::setSaving(bool saving) {
    add_->setButtonDisabled(saving);
    done_->setLoading(saving);
}

void HomepageEditBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The line covers y 12 to 13, inside the top margin of 12 + 1 + 10 = 23 px, so the layout
    // keeps 10 px between it and the buttons.
    p.fillRect(QRect(0, 12, width(), 1), theme().colors().border);
}
