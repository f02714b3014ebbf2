#pragma once

#include "ui/pages/reset/ResetConfirmationViewModel.h"
#include "ui/theme/VeskColor.h"

#include <QWidget>

class LoadingIndicator;
class VeskSvgView;

// The mark of one row of a running reset: an empty circle while pending, a
// spinner while in progress, a green check when deleted, an alert in the
// error colour when it failed.
class ResetStatusIcon : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 14;
    static inline const QColor kGreen = veskHealthyGreen();

    explicit ResetStatusIcon(QWidget *parent = nullptr);
    void setStatus(ResetConfirmationViewModel::Status status);
    ResetConfirmationViewModel::Status status() const { return status_; }

private:
    ResetConfirmationViewModel::Status status_;
    VeskSvgView *picture_;
    LoadingIndicator *spinner_;
};
