/*
 * Sets up an icon-only button that skips the loading state, so a press is accepted even while the
 * action of an earlier one still runs.
 */
#include "ui/widgets/buttons/HelpButton.h"

namespace {
VeskButtonOptions helpOptions() {
    VeskButtonOptions o;
    o.variant = ButtonVariant::icon;
    o.icon = VeskSvgAsset::iconQuestion;
    o.skipLoading = true;
    return o;
}
} // namespace

HelpButton::HelpButton(Action onPressed, QWidget *parent)
    : VeskButton(QString(), std::move(onPressed), helpOptions(), parent) {
    setObjectName(QStringLiteral("helpButton"));
    setAccessibleName(QStringLiteral("Help"));
}
