/*
 * Assembles a restart icon and a caption into one row and wraps it in a tappable that receives the
 * callback; the outer widget handles no press itself.
 */
#include "ui/widgets/buttons/ResetButton.h"

#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/feedback/VeskTooltip.h"

#include <QHBoxLayout>

ResetButton::ResetButton(std::function<void()> onPressed, QWidget *parent) : VeskWidget(parent) {
    setObjectName(QStringLiteral("resetButton"));
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    // This padding lies inside the tappable's content, so it belongs to the pressable area as
    // well.
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    auto *icon = new VeskSvgView(VeskSvgAsset::iconRestart, std::nullopt, false, QSizeF(12, 12));
    icon->setTintRole(&VeskColor::textSecondary);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(VeskText::secondary12(QStringLiteral("Reset")), 0, Qt::AlignVCenter);
    auto *tap = new VeskTappable(content, std::move(onPressed), VeskRadius::small);
    VeskTooltip::attach(tap, QStringLiteral("Reset / Troubleshoot"));
    tap->setObjectName(QStringLiteral("resetButtonTap"));
    auto *l = new QHBoxLayout(this);
    // Without margins the tappable fills the whole widget, leaving no dead rim around it.
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tap);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
