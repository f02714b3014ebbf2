/*
 * Empties and refills one row to suit the look, at construction and again whenever the look
 * changes.
 */
#include "ui/widgets/dialogs/DialogButtons.h"

#include "ui/widgets/core/VeskTabOrder.h"

#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include <QHBoxLayout>

DialogButtons::DialogButtons(QWidget *parent) : VeskWidget(parent) {
    setObjectName(QStringLiteral("dialogButtons"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    build();
}

void DialogButtons::themeChanged() {
    build();
    VeskWidget::themeChanged();
}

void DialogButtons::build() {
    auto *row = static_cast<QHBoxLayout *>(layout());
    // takeAt() hands the item over, and deleting an item leaves its widget alive, so both are
    // deleted; the stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Cleared before the early return, or closeButton() would hand out the deleted button.
    close_ = nullptr;
    if (theme().style() == VeskThemeStyle::dorvaneV2) return;
    row->addStretch(1);
    VeskButtonOptions o;
    o.variant = ButtonVariant::ghost;
    auto *close =
        new VeskButton(QStringLiteral("Close"), VeskButton::sync([this] { VeskDialogRoute::closeOf(this); }), o);
    close->setObjectName(QStringLiteral("dialogClose"));
    close->setDefault(true);
    close_ = close;
    row->addWidget(close);
    veskTabInPlace(this);
}
