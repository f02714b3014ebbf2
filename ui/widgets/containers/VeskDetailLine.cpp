#include "ui/widgets/containers/VeskDetailLine.h"

#include "ui/widgets/core/VeskElision.h"

#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include "ui/widgets/containers/VeskEndValueLayout.h"

#include <QHBoxLayout>

VeskDetailLine::VeskDetailLine(const QString &label, const QString &value, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("veskDetailLine"));
    auto *content = new QWidget;
    label_ = VeskText::secondary13(label);
    VeskTextOptions o;
    o.maxLines = 1;
    o.ellipsis = true;
    o.align = Qt::AlignRight;
    value_ = VeskText::primary13(value, o);
    VeskElision::markOnPurpose(value_);
    value_->setTipWhileCut(true);
    // The label is never cut: where it and a short value cannot share the
    // line (a long label at a large text size), the value goes below it,
    // whole; a long value (an id) is cut on the label's line instead.
    row_ = new VeskEndValueLayout(label_, value_, 12, 2, content);
    row_->setCutLongValue(true);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (onTap) l->addWidget(new VeskTappable(content, std::move(onTap)));
    else l->addWidget(content);
}

void VeskDetailLine::keepValueWhole() { row_->setCutLongValue(false); }
