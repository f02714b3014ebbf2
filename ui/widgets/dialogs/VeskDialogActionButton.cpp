/*
 * Translates an action record into button options and makes the result a default button that
 * stretches across its row.
 */
#include "ui/widgets/dialogs/VeskDialogActionButton.h"

namespace {
VeskButtonOptions actionOptions(const VeskDialogAction &a) {
    VeskButtonOptions o;
    o.variant = a.variant;
    // The caption's presence alone turns loading on; an empty string counts too.
    o.loading = a.loadingLabel.has_value();
    o.loadingLabel = a.loadingLabel;
    return o;
}
} // namespace

VeskDialogActionButton::VeskDialogActionButton(const VeskDialogAction &action, QWidget *parent)
    : VeskButton(action.label, action.onPressed, actionOptions(action), parent) {
    setObjectName(QStringLiteral("dialogActionButton"));
    setDefault(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}
