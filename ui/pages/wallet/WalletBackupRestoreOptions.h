#pragma once

#include "ui/pages/wallet/WalletRestoreViewModel.h"
#include "ui/viewmodels/ModelBinding.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class Logger;
class OutlinedBox;
class QStackedWidget;
class QVBoxLayout;
class VeskButton;
class VeskCard;
class VeskSelectableText;
class VeskTappable;
class VeskTextView;

// The restore panel of the create-or-restore page's restore screen: the
// orchestrator's wallet backups to pick from, a backup file to pick, and
// "Restore selected backup"; while a restore runs (and after it) a card with
// its live step list, its outcome and "Close", which leaves the page.
class WalletBackupRestoreOptions : public QWidget {
    Q_OBJECT
public:
    using Restart = WalletRestoreViewModel::Restart;
    // Pickers and the password prompt; the desktop's and the kit's unless a test gives others.
    struct Seams {
        WalletRestoreViewModel::FilePicker pickFile;
        WalletRestoreViewModel::PasswordPrompt askPassword;
        std::function<void()> onClose;
    };

    WalletBackupRestoreOptions(Restart restart, QList<BinaryPtr> binariesToStop, QWidget *parent = nullptr,
                               Seams seams = {});

    const Restart &restart() const { return restart_; }
    const QList<BinaryPtr> &binariesToStop() const { return binariesToStop_; }
    WalletRestoreViewModel &model() const { return builder_->model(); }

    // The rows of the orchestrator's backups, in order.
    const QList<VeskTappable *> &backupRows() const { return rows_; }
    VeskTextView *listStatus() const { return listStatus_; }
    OutlinedBox *loadErrorBox() const { return loadErrorBox_; }
    VeskTappable *fileBox() const { return fileBox_; }
    VeskTextView *fileText() const { return fileText_; }
    VeskTextView *errorView() const { return error_; }
    OutlinedBox *errorBoxWidget() const { return errorBox_; }
    VeskButton *restoreButton() const { return restore_; }
    VeskTextView *progressSubtitle() const { return subtitle_; }
    VeskTextView *progressError() const { return progressError_; }
    QWidget *stepList() const { return stepHolder_; }
    QWidget *archiveBox() const { return archiveBox_; }
    VeskSelectableText *archivePath() const { return archivePath_; }
    VeskButton *closeButton() const { return close_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildOptions();
    QWidget *buildProgress();
    void refresh(const WalletRestoreViewModel &model);
    void showRows(const WalletRestoreViewModel &model);
    void showSteps(const WalletRestoreViewModel &model);
    void closePage();

    Restart restart_;
    QList<BinaryPtr> binariesToStop_;
    Seams seams_;
    QStackedWidget *stack_ = nullptr;
    QWidget *options_ = nullptr;
    QWidget *progress_ = nullptr;
    VeskTextView *listStatus_ = nullptr;
    QWidget *spinner_ = nullptr;
    QWidget *statusRow_ = nullptr;
    OutlinedBox *loadErrorBox_ = nullptr;
    VeskTextView *loadError_ = nullptr;
    QVBoxLayout *rowLayout_ = nullptr;
    QList<VeskTappable *> rows_;
    QList<OutlinedBox *> rowBoxes_;
    int shownBackupCount_ = -1;
    VeskTappable *fileBox_ = nullptr;
    OutlinedBox *fileOutline_ = nullptr;
    VeskTextView *fileText_ = nullptr;
    OutlinedBox *errorBox_ = nullptr;
    VeskTextView *error_ = nullptr;
    VeskButton *restore_ = nullptr;
    VeskCard *card_ = nullptr;
    VeskTextView *subtitle_ = nullptr;
    VeskTextView *progressError_ = nullptr;
    QWidget *stepHolder_ = nullptr;
    QVBoxLayout *stepLayout_ = nullptr;
    QWidget *archiveBox_ = nullptr;
    VeskSelectableText *archivePath_ = nullptr;
    VeskButton *close_ = nullptr;
    ViewModelBuilder<WalletRestoreViewModel> *builder_ = nullptr;
};
