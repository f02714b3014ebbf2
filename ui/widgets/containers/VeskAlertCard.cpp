/*
 * Builds a confirmation card whose buttons depend on the look. The texts and actions are kept as
 * members because a theme change can throw the card away and call build() again. The cancel button
 * and the close button both lead to cancel(), while the confirm action is handed straight to its
 * button.
 */
#include "ui/widgets/containers/VeskAlertCard.h"

#include "ui/widgets/core/VeskTabOrder.h"

#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/dialogs/VeskDialogActionButton.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 512;
} // namespace

VeskAlertCard::VeskAlertCard(const QString &title, const QString &message, VeskButton::Action onConfirm,
                             VeskButton::Action onCancel, const QString &confirmLabel, const QString &cancelLabel,
                             QWidget *parent)
    : VeskWidget(parent), title_(title), message_(message), onConfirm_(std::move(onConfirm)),
      onCancel_(std::move(onCancel)), confirmLabel_(confirmLabel), cancelLabel_(cancelLabel) {
    setObjectName(QStringLiteral("veskAlertCard"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    build();
}

void VeskAlertCard::themeChanged() {
    // Only the Dorvane v2 switch changes the card's shape.
    if (theme().style() != builtFor_ &&
        (theme().style() == VeskThemeStyle::dorvaneV2 || builtFor_ == VeskThemeStyle::dorvaneV2))
        build();
    // build() has set this already if it ran; the line is for a change between two of the other
    // looks, which keeps the card.
    builtFor_ = theme().style();
    VeskWidget::themeChanged();
}

// A caller that gives its own cancel action must also close the dialog there if it wants that, as
// closing happens here only without one.
void VeskAlertCard::cancel() {
    if (onCancel_) {
        VeskActionErrors::run(this, onCancel_);
        return;
    }
    VeskDialogRoute::closeOf(this);
}

// Needs the outer layout to be in place, so the constructor creates that first.
void VeskAlertCard::build() {
    builtFor_ = theme().style();
    // On the first run card_ is null and this does nothing. Later it removes the old card with its
    // buttons, and Qt takes a deleted widget out of its layout.
    delete card_;
    const bool dorvane = builtFor_ == VeskThemeStyle::dorvaneV2;
    VeskCardOptions o;
    o.title = title_;
    o.subtitle = message_;
    o.withPadding = true;
    o.bottomPadding = true;
    QWidget *child = new QWidget;
    auto *row = new QHBoxLayout(child);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (dorvane) {
        o.withCloseButton = true;
        // The close button expects a coroutine, so the plain cancel() is wrapped in one that
        // finishes right after the call.
        o.onClose = [this]() -> QCoro::Task<void> {
            cancel();
            co_return;
        };
        row->setContentsMargins(0, 8, 0, 0);
        VeskDialogAction a;
        a.label = confirmLabel_;
        a.onPressed = onConfirm_;
        row->addWidget(new VeskDialogActionButton(a), 1);
    } else {
        row->addStretch(1);
        VeskButtonOptions ghost;
        ghost.variant = ButtonVariant::ghost;
        auto *cancelButton = new VeskButton(cancelLabel_, VeskButton::sync([this] { cancel(); }), ghost);
        cancelButton->setObjectName(QStringLiteral("alertCancel"));
        VeskButtonOptions secondary;
        secondary.variant = ButtonVariant::secondary;
        auto *confirm = new VeskButton(confirmLabel_, onConfirm_, secondary);
        confirm->setObjectName(QStringLiteral("alertConfirm"));
        confirm->setDefault(true);
        row->addWidget(cancelButton);
        row->addWidget(confirm);
    }
    card_ = new VeskCard(child, o);
    card_->setFixedWidth(kWidth);
    static_cast<QHBoxLayout *>(layout())->addWidget(card_, 0, Qt::AlignCenter);
    veskTabInPlace(this);
}
