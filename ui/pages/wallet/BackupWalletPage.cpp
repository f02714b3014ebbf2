/*
 * Shows the wallet backup as two views in one stack: a form to choose the location and start, and
 * a success view with the path. The view model holds the state: the handlers of the form call it,
 * and refresh() redraws both views from it and picks the one to show. The widgets keep no state of
 * their own that the model would have to read back. Back and Complete both end in leave(), which
 * hands over to the callback given by the owner.
 */
#include "ui/pages/wallet/BackupWalletPage.h"

#include "core/utils/Async.h"
#include "ui/theme/VeskColor.h"

#include "ui/pages/wallet/BootTitle.h"
#include "ui/pages/wallet/CentredColumn.h"
#include "ui/pages/wallet/OutlinedBox.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/components/BulletPoint.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/DirectoryPicker.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kColumnWidth = 600;
const QColor kDoneGreen = veskHealthyGreen();
} // namespace

BackupWalletPage::BackupWalletPage(QString appName, std::function<void()> onLeave,
                                   BackupWalletViewModel::FolderPicker picker, QWidget *parent)
    : QWidget(parent), onLeave_(std::move(onLeave)), picker_(std::move(picker)) {
    setObjectName(QStringLiteral("backupWalletPage"));
    // A caller can pass its own picker to replace the folder dialog; without one, the dialog opens
    // for this page.
    if (!picker_) {
        picker_ = [this](QString title) { return pickDirectoryPath(this, title); };
    }
    stack_ = new QStackedWidget;
    // Both views must be built before the model is bound: the build callback returns stack_, and
    // refresh() writes to widgets of the form and of the success view without null checks.
    form_ = buildForm();
    stack_->addWidget(form_);
    stack_->addWidget(buildSuccess());
    builder_ = bindModel<BackupWalletViewModel>({.build = [this](BackupWalletViewModel &) { return stack_; },
                                                 .render = [this](BackupWalletViewModel &m) { refresh(m); },
                                                 .make = [appName] { return new BackupWalletViewModel(appName); }});
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 16, 0, 0);
    l->addWidget(builder_);
}

QWidget *BackupWalletPage::buildForm() {
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(new BootTitle(QStringLiteral("Backup your wallet"),
                                 QStringLiteral("Create a secure backup of your wallet. This includes your master "
                                                "seed, all sidechain wallets, multisig configurations, and "
                                                "transaction history.")));

    auto *what = new QWidget;
    auto *whatCol = new QVBoxLayout(what);
    whatCol->setContentsMargins(0, 0, 0, 0);
    whatCol->setSpacing(6);
    whatCol->addWidget(boldLine(QStringLiteral("What will be backed up:")));
    for (const char *line : {"Master wallet and all derived keys", "All sidechain wallet seeds",
                             "Multisig group configurations", "Transaction history and notes"})
        whatCol->addWidget(new BulletPoint(QString::fromUtf8(line)));
    auto *whatBox = new OutlinedBox(what, 16);
    whatBox->setTint(&VeskColor::surfaceSecondary, 1.0);
    col->addWidget(whatBox);

    col->addWidget(boldLine(QStringLiteral("Save location:")));
    auto *locationRow = new QWidget;
    auto *row = new QHBoxLayout(locationRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *icon = new VeskSvgView(VeskSvgAsset::folderOpen, std::nullopt, false, QSizeF(20, 20));
    icon->setTintRole(&VeskColor::icon);
    row->addWidget(icon);
    VeskTextOptions mono;
    mono.monospace = true;
    // Starts empty, since refresh() supplies either the chosen path or the hint to click.
    locationText_ = VeskText::primary13(QString(), mono);
    locationText_->setObjectName(QStringLiteral("backupLocation"));
    row->addWidget(locationText_, 1);
    locationBox_ = new OutlinedBox(locationRow, 14);
    location_ = new VeskTappable(locationBox_, [this] {
        // While a backup is being created a tap does nothing, so no folder choice can start in the
        // middle of it.
        if (model().creating()) return;
        // The tap handler is a plain function and can't await, so the task is detached to run on
        // by itself, labelled with the name given here.
        detach(model().selectSaveLocation(picker_), QStringLiteral("BackupWalletPage.selectSaveLocation"));
    });
    location_->setObjectName(QStringLiteral("backupLocationBox"));
    location_->setAccessibleName(QStringLiteral("Save location"));
    col->addWidget(location_);

    // errorBox() also hands out the text widget inside the box through error_. refresh() needs
    // both: the text to fill and the box to hide when there is no error.
    errorBox_ = errorBox(&error_, QStringLiteral("backupError"));
    col->addWidget(errorBox_);

    auto *buttons = new QHBoxLayout;
    VeskButtonOptions secondary;
    secondary.variant = ButtonVariant::secondary;
    back_ = new VeskButton(QStringLiteral("← Back"), VeskButton::sync([this] { leave(); }), secondary);
    back_->setObjectName(QStringLiteral("backupBack"));
    back_->setAccessibleName(QStringLiteral("Back"));
    // Returns the task of createBackup() to the button instead of detaching it, unlike the
    // location box above.
    create_ = new VeskButton(QStringLiteral("Create Backup"), [this] { return model().createBackup(); });
    create_->setObjectName(QStringLiteral("createBackup"));
    buttons->addWidget(back_);
    buttons->addStretch(1);
    buttons->addWidget(create_);
    col->addLayout(buttons);
    col->addStretch(1);
    return centredScrollColumn(content, kColumnWidth);
}

QWidget *BackupWalletPage::buildSuccess() {
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 40, 0, 0);
    col->setSpacing(16);
    auto *icon = new VeskSvgView(VeskSvgAsset::circleCheck, kDoneGreen, false, QSizeF(80, 80));
    icon->setAccessibleName(QStringLiteral("Backup complete"));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    VeskTextOptions centred;
    centred.align = Qt::AlignHCenter;
    col->addWidget(VeskText::primary24(QStringLiteral("Backup complete!"), centred));
    col->addWidget(VeskText::secondary13(QStringLiteral("Your wallet has been backed up successfully."), centred));
    successPath_ = new VeskSelectableText(QString());
    successPath_->setObjectName(QStringLiteral("backupPath"));
    successPath_->setAlignment(Qt::AlignHCenter);
    col->addWidget(successPath_);
    complete_ = new VeskButton(QStringLiteral("Complete"), VeskButton::sync([this] { leave(); }));
    complete_->setObjectName(QStringLiteral("backupComplete"));
    col->addWidget(complete_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    // success_ has to be the scrolling wrapper and not `content`, because the wrapper is what the
    // constructor adds to the stack and refresh() passes success_ to setCurrentWidget().
    success_ = centredScrollColumn(content, kColumnWidth);
    return success_;
}

// Derives the whole look from the model, so it can run any number of times with the same result.
// Without a destination the form shows the hint, a plain border and a disabled "Create Backup";
// once there is one, it shows the path, the primary border and an enabled button.
void BackupWalletPage::refresh(const BackupWalletViewModel &m) {
    locationText_->setText(m.destination().value_or(QStringLiteral("Click to choose save location...")));
    locationBox_->setBorderRole(m.destination() ? &VeskColor::primary : &VeskColor::border);
    error_->setText(m.error().value_or(QString()));
    errorBox_->setVisible(m.error().has_value());
    create_->setLoading(m.creating());
    create_->setButtonDisabled(!m.destination());
    successPath_->setText(m.destination().value_or(QString()));
    QWidget *shown = m.done() ? success_ : form_;
    // Acts on a change of view alone. Otherwise each later render in the done state would pull the
    // focus back to "Complete", even after the user had moved it elsewhere.
    if (stack_->currentWidget() != shown) {
        stack_->setCurrentWidget(shown);
        // The form has just been hidden along with the control that had the keys, so they go on at
        // the button that ends the success view.
        if (m.done()) complete_->setFocus(Qt::OtherFocusReason);
    }
}

void BackupWalletPage::leave() {
    // The callback may be empty, and calling an empty std::function throws.
    if (onLeave_) onLeave_();
}
