/*
 * Shows one reset row's state by switching a stacked layout between a picture and a spinner.
 * setStatus is the one place that changes what is seen: it raises the right widget, then gives the
 * picture its asset, colour and accessible name. The constructor ends by calling it, so a new icon
 * is already complete.
 */
#include "ui/pages/reset/ResetStatusIcon.h"

#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/loaders/LoadingIndicator.h"

#include <QStackedLayout>

// status_ starts as error so that the closing setStatus(pending) differs from it and gets past the
// early return; starting at pending would leave the picture without its tint and name.
ResetStatusIcon::ResetStatusIcon(QWidget *parent)
    : QWidget(parent), status_(ResetConfirmationViewModel::Status::error),
      picture_(new VeskSvgView(VeskSvgAsset::circle, std::nullopt, true, QSizeF(kSize, kSize))),
      spinner_(new LoadingIndicator) {
    // As big as the picture, which grows with the text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    spinner_->setFixedSize(kSize, kSize);
    auto *l = new QStackedLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(picture_);
    l->addWidget(spinner_);
    setStatus(ResetConfirmationViewModel::Status::pending);
}

void ResetStatusIcon::setStatus(ResetConfirmationViewModel::Status status) {
    if (status == status_) return;
    status_ = status;
    using S = ResetConfirmationViewModel::Status;
    auto *stack = static_cast<QStackedLayout *>(layout());
    stack->setCurrentWidget(status == S::inProgress ? static_cast<QWidget *>(spinner_) : picture_);
    switch (status) {
    case S::pending:
        picture_->setAsset(VeskSvgAsset::circle);
        picture_->setColor(std::nullopt);
        picture_->setTintRole(&VeskColor::textMuted);
        picture_->setAccessibleName(QStringLiteral("Waiting"));
        break;
    // The picture keeps its previous look behind the spinner; the next status sets it again.
    case S::inProgress: break;
    case S::success:
        picture_->setAsset(VeskSvgAsset::circleCheck);
        picture_->setColor(kGreen);
        picture_->setAccessibleName(QStringLiteral("Deleted"));
        break;
    case S::error:
        picture_->setAsset(VeskSvgAsset::circleAlert);
        picture_->setColor(std::nullopt);
        picture_->setTintRole(&VeskColor::error);
        picture_->setAccessibleName(QStringLiteral("Failed"));
        break;
    }
}
