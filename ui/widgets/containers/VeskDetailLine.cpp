#include "ui/widgets/containers/VeskDetailLine.h"

#include "ui/widgets/core/VeskElision.h"

#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>

VeskDetailLine::VeskDetailLine(const QString &label, const QString &value, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("veskDetailLine"));
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    label_ = VeskText::secondary13(label);
    label_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    VeskTextOptions o;
    o.maxLines = 1;
    o.ellipsis = true;
    o.align = Qt::AlignRight;
    value_ = VeskText::primary13(value, o);
    value_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    VeskElision::markOnPurpose(value_);
    value_->setTipWhileCut(true);
    row->addWidget(label_);
    row->addWidget(value_, 1);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (onTap) l->addWidget(new VeskTappable(content, std::move(onTap)));
    else l->addWidget(content);
}
