#pragma once

#include "ui/pages/wallet/BackupWalletViewModel.h"
#include "ui/viewmodels/ModelBinding.h"

#include <QWidget>
#include <functional>

class OutlinedBox;
class QStackedWidget;
class VeskButton;
class VeskSelectableText;
class VeskTappable;
class VeskTextView;

// Writes a backup archive of the wallet into a folder the user picks: the
// form (what is backed up, the save location, Back and Create Backup), then
// the success screen with the archive's path and Complete. Back and Complete
// leave the page through `onLeave`.
class BackupWalletPage : public QWidget {
    Q_OBJECT
public:
    BackupWalletPage(QString appName, std::function<void()> onLeave, BackupWalletViewModel::FolderPicker picker = {},
                     QWidget *parent = nullptr);

    BackupWalletViewModel &model() const { return builder_->model(); }

    VeskTappable *locationBox() const { return location_; }
    VeskTextView *locationText() const { return locationText_; }
    OutlinedBox *errorBoxWidget() const { return errorBox_; }
    VeskTextView *errorView() const { return error_; }
    VeskButton *backButton() const { return back_; }
    VeskButton *createButton() const { return create_; }
    QWidget *successScreen() const { return success_; }
    VeskSelectableText *successPath() const { return successPath_; }
    VeskButton *completeButton() const { return complete_; }

private:
    QWidget *buildForm();
    QWidget *buildSuccess();
    void refresh(const BackupWalletViewModel &model);
    void leave();

    std::function<void()> onLeave_;
    BackupWalletViewModel::FolderPicker picker_;
    QStackedWidget *stack_ = nullptr;
    QWidget *form_ = nullptr;
    VeskTappable *location_ = nullptr;
    OutlinedBox *locationBox_ = nullptr;
    VeskTextView *locationText_ = nullptr;
    OutlinedBox *errorBox_ = nullptr;
    VeskTextView *error_ = nullptr;
    VeskButton *back_ = nullptr;
    VeskButton *create_ = nullptr;
    QWidget *success_ = nullptr;
    VeskSelectableText *successPath_ = nullptr;
    VeskButton *complete_ = nullptr;
    ViewModelBuilder<BackupWalletViewModel> *builder_ = nullptr;
};
