/*
 * Stacks a bold label over its value, 2 px apart, and keeps a pointer to the value's view alone,
 * since that text may change later.
 */
#include "ui/widgets/components/VeskStat.h"

#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QVBoxLayout>

VeskStat::VeskStat(const QString &label, const QString &value, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("veskStat"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    VeskTextOptions o;
    o.bold = true;
    auto *l = VeskText::primary12(label, o);
    VeskTextStyle s = l->textStyle();
    // Replaces just the colour role; size and boldness stay.
    s.role = &VeskColor::textSecondary;
    l->setTextStyle(s);
    col->addWidget(l);
    value_ = VeskText::primary14(value);
    col->addWidget(value_);
}
