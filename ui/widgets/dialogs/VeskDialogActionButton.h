#pragma once

#include "ui/widgets/buttons/VeskButton.h"

#include <optional>

// The one action of a dialog: its caption, what it does, and, while set, the
// loading caption it shows instead (the button then ignores clicks).
struct VeskDialogAction {
    QString label;
    VeskButton::Action onPressed;
    ButtonVariant variant = ButtonVariant::primary;
    std::optional<QString> loadingLabel;
};

// The full-width button of a dialog's action.
class VeskDialogActionButton : public VeskButton {
    Q_OBJECT
public:
    explicit VeskDialogActionButton(const VeskDialogAction &action, QWidget *parent = nullptr);
};
