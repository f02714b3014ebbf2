#pragma once

#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>

class VeskCard;

// A 512 px confirmation card: the title, the message, and the confirm action
// (with cancel). In the Dorvane v2 look a single full-width confirm button and
// a close button; in the others "Cancel" and "Confirm" at the right.
class VeskAlertCard : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::AlertMessage; }
    QString accessibleText() const override { return title_; }

    VeskAlertCard(const QString &title, const QString &message, VeskButton::Action onConfirm,
                  VeskButton::Action onCancel = {}, const QString &confirmLabel = QStringLiteral("Confirm"),
                  const QString &cancelLabel = QStringLiteral("Cancel"), QWidget *parent = nullptr);

    VeskCard *card() const { return card_; }

protected:
    void themeChanged() override;

private:
    void build();
    void cancel();

    QString title_;
    QString message_;
    VeskButton::Action onConfirm_;
    VeskButton::Action onCancel_;
    QString confirmLabel_;
    QString cancelLabel_;
    VeskCard *card_ = nullptr;
    VeskThemeStyle builtFor_;
};
