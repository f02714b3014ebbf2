/*
 * Lets the user pick a wallet backup, from the local list or from a file, and then follow its
 * restoring step by step. Two pages sit in one stack: the options form and the progress card, both
 * built once with empty texts. User actions go to the WalletRestoreViewModel, and its state comes
 * back through refresh, which fills both pages and chooses the one on view. Rows and step tiles
 * are the only widgets made later, in showRows and showSteps. File picking, the password prompt
 * and closing can each be replaced by the caller through seams_.
 */
#include "ui/pages/wallet/WalletBackupRestoreOptions.h"

#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/wallet/BackupPasswordDialog.h"
#include "ui/pages/wallet/OutlinedBox.h"
#include "ui/routing/RootRouter.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/components/BulletPoint.h"
#include "ui/widgets/components/ProgressStepTile.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/FilePicker.h"
#include "ui/widgets/loaders/LoadingIndicator.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Upper bounds only: the card may be smaller, and the stretches in buildProgress centre it once it
// reaches this width.
constexpr int kCardMaxWidth = 550;
constexpr int kCardMaxHeight = 650;

// A text whose colour role follows the row's validity.
VeskTextView *roleText(VeskText::Kind kind, const QString &text, VeskColor::Role role, bool bold, bool mono) {
    // Starts from the shared style for this kind and changes just the colour role, weight and font
    // family, so size and spacing follow the rest of the app. The bold flag selects the medium
    // weight.
    VeskTextStyle style = VeskText::style(kind);
    style.role = role;
    style.medium = bold;
    style.monospace = mono;
    return new VeskTextView(text, style);
}

} // namespace

WalletBackupRestoreOptions::WalletBackupRestoreOptions(Restart restart, QList<BinaryPtr> binariesToStop,
                                                       QWidget *parent, Seams seams)
    : QWidget(parent), restart_(std::move(restart)), binariesToStop_(std::move(binariesToStop)),
      seams_(std::move(seams)) {
    setObjectName(QStringLiteral("WalletBackupRestoreOptions"));
    // A function passed in by the caller is kept; only an empty one gets the real dialog. The
    // defaults capture this to give the dialog its parent.
    if (!seams_.pickFile) seams_.pickFile = [this](QString title) { return pickFilePath(this, title); };
    if (!seams_.askPassword)
        seams_.askPassword = [this](QString message) { return showBackupPasswordDialog(this, message); };
    stack_ = new QStackedWidget;
    // Both pages must exist before hostModel is called below: its build function returns the stack
    // and its render function writes to widgets from either page without null checks.
    options_ = buildOptions();
    progress_ = buildProgress();
    stack_->addWidget(options_);
    stack_->addWidget(progress_);
    // Copies for the make function, which therefore needs neither this nor its members when it
    // creates the model.
    const Restart r = restart_;
    const QList<BinaryPtr> stops = binariesToStop_;
    builder_ =
        hostModel<WalletRestoreViewModel>(this, {.build = [this](WalletRestoreViewModel &) { return stack_; },
                                                 .render = [this](WalletRestoreViewModel &m) { refresh(m); },
                                                 .make = [r, stops] { return new WalletRestoreViewModel(r, stops); }});
}

void WalletBackupRestoreOptions::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The list is loaded once, when the panel is first shown.
    detach(model().loadLocalBackups(), QStringLiteral("WalletBackupRestoreOptions.loadLocalBackups"));
}

// Builds the form from top to bottom and leaves every text that depends on the model empty;
// refresh sets those, so there is one place where state becomes text.
QWidget *WalletBackupRestoreOptions::buildOptions() {
    auto *root = new QWidget;
    auto *col = new QVBoxLayout(root);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto *about = new QWidget;
    auto *aboutCol = new QVBoxLayout(about);
    aboutCol->setContentsMargins(0, 0, 0, 0);
    aboutCol->setSpacing(6);
    aboutCol->addWidget(boldLine(QStringLiteral("Backup restore")));
    aboutCol->addWidget(new BulletPoint(QStringLiteral(".zip - Full backup (wallet, multisig, transactions)")));
    aboutCol->addWidget(new BulletPoint(QStringLiteral(".json - Just wallet.json (master seed only)")));
    auto *aboutBox = new OutlinedBox(about, 14);
    aboutBox->setTint(&VeskColor::surfaceSecondary, 1.0);
    col->addWidget(aboutBox);

    col->addWidget(boldLine(QStringLiteral("Local wallet backups:")));
    // One row serves two states: loading shows the spinner with its text, and an empty list
    // without an error shows the text alone. With backups listed, or after a load error, the row
    // is hidden once loading ends.
    statusRow_ = new QWidget;
    auto *status = new QHBoxLayout(statusRow_);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(8);
    spinner_ = new LoadingIndicator;
    spinner_->setFixedSize(16, 16);
    status->addWidget(spinner_);
    listStatus_ = VeskText::secondary13(QString());
    listStatus_->setObjectName(QStringLiteral("backupListStatus"));
    status->addWidget(listStatus_, 1);
    col->addWidget(statusRow_);
    // The box is returned and the text view inside comes back through the pointer; refresh needs
    // both, the box to hide the whole frame and the text to fill it.
    loadErrorBox_ = errorBox(&loadError_, QStringLiteral("backupLoadError"));
    col->addWidget(loadErrorBox_);
    // The backup rows get a layout of their own, so showRows can replace them without disturbing
    // the rest of the form.
    auto *rows = new QWidget;
    rowLayout_ = new QVBoxLayout(rows);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(8);
    col->addWidget(rows);

    col->addWidget(boldLine(QStringLiteral("Select backup file:")));
    auto *fileRow = new QWidget;
    auto *fr = new QHBoxLayout(fileRow);
    fr->setContentsMargins(0, 0, 0, 0);
    fr->setSpacing(10);
    auto *upload = new VeskSvgView(VeskSvgAsset::fileArrowUp, std::nullopt, false, QSizeF(20, 20));
    upload->setTintRole(&VeskColor::icon);
    fr->addWidget(upload);
    VeskTextOptions mono;
    mono.monospace = true;
    fileText_ = VeskText::primary13(QString(), mono);
    fileText_->setObjectName(QStringLiteral("backupFilePath"));
    fr->addWidget(fileText_, 1);
    fileOutline_ = new OutlinedBox(fileRow, 14);
    // Starts the selection and does not wait for it. The chosen path comes back through the model
    // and appears with the next refresh.
    fileBox_ = new VeskTappable(fileOutline_, [this] {
        detach(model().selectBackupFile(seams_.pickFile),
               QStringLiteral("WalletBackupRestoreOptions.selectBackupFile"));
    });
    fileBox_->setObjectName(QStringLiteral("backupFileBox"));
    fileBox_->setAccessibleName(QStringLiteral("Select backup file"));
    col->addWidget(fileBox_);

    errorBox_ = errorBox(&error_, QStringLiteral("restoreOptionsError"));
    col->addWidget(errorBox_);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The result of startRestore is handed back to the button instead of being detached, unlike
    // the file box above.
    restore_ = new VeskButton(QStringLiteral("Restore selected backup"),
                              [this] { return model().startRestore(seams_.askPassword); });
    restore_->setObjectName(QStringLiteral("restoreSelectedBackup"));
    buttons->addWidget(restore_);
    col->addLayout(buttons);
    // Given more height than it needs (a tall window), the form stays at the top.
    col->addStretch(1);
    return root;
}

// Builds the card with all its parts, including the error, archive path and Close button; refresh
// decides which of them are visible at each moment.
QWidget *WalletBackupRestoreOptions::buildProgress() {
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    subtitle_ = VeskText::secondary13(QString());
    subtitle_->setObjectName(QStringLiteral("restoreSubtitle"));
    col->addWidget(subtitle_);
    VeskTextStyle errorStyle = VeskText::style(VeskText::Kind::primary13);
    errorStyle.role = &VeskColor::error;
    progressError_ = new VeskTextView(QString(), errorStyle);
    progressError_->setObjectName(QStringLiteral("restoreProgressError"));
    col->addWidget(progressError_);
    stepHolder_ = new QWidget;
    stepHolder_->setObjectName(QStringLiteral("restoreSteps"));
    stepLayout_ = new QVBoxLayout(stepHolder_);
    stepLayout_->setContentsMargins(0, 0, 0, 0);
    stepLayout_->setSpacing(4);
    col->addWidget(stepHolder_);

    auto *archive = new QWidget;
    auto *archiveCol = new QVBoxLayout(archive);
    archiveCol->setContentsMargins(0, 0, 0, 0);
    archiveCol->setSpacing(6);
    archiveCol->addWidget(boldLine(QStringLiteral("Previous wallet backed up to:")));
    archivePath_ = new VeskSelectableText(QString());
    archivePath_->setObjectName(QStringLiteral("restoreArchivePath"));
    archiveCol->addWidget(archivePath_);
    auto *archiveBox = new OutlinedBox(archive, 12);
    archiveBox->setTint(&VeskColor::surfaceSecondary, 1.0);
    archiveBox_ = archiveBox;
    col->addWidget(archiveBox_);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // closePage is a plain function with nothing to await, so sync adapts it to the kind of
    // callback the button takes.
    close_ = new VeskButton(QStringLiteral("Close"), VeskButton::sync([this] { closePage(); }));
    close_->setObjectName(QStringLiteral("restoreClose"));
    buttons->addWidget(close_);
    col->addLayout(buttons);

    VeskCardOptions o;
    o.title = QStringLiteral("Restoring Wallet");
    card_ = new VeskCard(inner, o);
    card_->setObjectName(QStringLiteral("restoreProgressCard"));
    card_->setMaximumSize(kCardMaxWidth, kCardMaxHeight);
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // The card takes 100 of 102 parts until it reaches its maximum. Spacing aside, a row of 510 px
    // gives it 500 and each side 5; a row of 1020 px gives it 550 and each side 235.
    row->addWidget(card_, 100);
    row->addStretch(1);
    column->addLayout(row);
    // The card takes the height it needs, never the page's.
    column->addStretch(1);
    return holder;
}

// Writes the state of both pages each time, whichever is visible, so a switch never shows old
// texts. It only reads the model, and repeated calls with the same state give the same display.
void WalletBackupRestoreOptions::refresh(const WalletRestoreViewModel &m) {
    // Options.
    statusRow_->setVisible(m.loading() || (!m.loadError() && m.backups().empty()));
    spinner_->setVisible(m.loading());
    listStatus_->setText(m.loading() ? QStringLiteral("Loading local wallet backups...")
                                     : QStringLiteral("No local wallet backups found"));
    loadError_->setText(m.loadError().value_or(QString()));
    loadErrorBox_->setVisible(m.loadError().has_value());
    showRows(m);
    fileText_->setText(m.chosenFile().value_or(QStringLiteral("Click to choose backup file...")));
    fileOutline_->setBorderRole(m.chosenFile() ? &VeskColor::primary : &VeskColor::border);
    error_->setText(m.error().value_or(QString()));
    // The model has a single error: it appears here while the form is shown, and on the card once
    // progress is shown.
    errorBox_->setVisible(m.error().has_value() && !m.showsProgress());
    restore_->setButtonDisabled(!m.canRestore());

    // Progress.
    if (m.done())
        subtitle_->setText(m.added() ? QStringLiteral("Restored the backup. Your other wallets stay.")
                                     : QStringLiteral("Wallet restored successfully!"));
    else subtitle_->setText(QStringLiteral("Please wait while your wallet is restored..."));
    // Done wins over an error that is still set. The flag also guards the dereference of m.error()
    // below, which needs a value.
    const bool failed = !m.done() && m.error().has_value();
    // A failed restore is over: nothing is left to wait for.
    subtitle_->setVisible(!failed);
    progressError_->setText(failed ? QStringLiteral("Restore failed: ") + *m.error() : QString());
    progressError_->setVisible(failed);
    showSteps(m);
    archivePath_->setText(m.preRestorePath().value_or(QString()));
    // The archive path is offered only after a finished restore, and only if the model has one;
    // otherwise the box would stand there empty.
    archiveBox_->setVisible(m.done() && m.preRestorePath().has_value());
    // While a restore is running there is no Close button; success or an error brings it up.
    const bool closable = m.done() || m.error().has_value();
    close_->setVisible(closable);
    VeskButtonOptions closeLook = close_->options();
    closeLook.variant = m.done() ? ButtonVariant::primary : ButtonVariant::secondary;
    // Options are set again only when the variant really changes, so an ordinary refresh leaves
    // the button alone.
    if (closeLook.variant != close_->options().variant) close_->setOptions(closeLook);

    QWidget *shown = m.showsProgress() ? progress_ : options_;
    if (stack_->currentWidget() != shown) stack_->setCurrentWidget(shown);
    // Comes after the page switch, since the focus should go to a button that is on view. The
    // hasFocus test keeps later refreshes from setting it again.
    if (m.showsProgress() && closable && !close_->hasFocus() && stack_->isVisible())
        close_->setFocus(Qt::OtherFocusReason);
}

void WalletBackupRestoreOptions::showRows(const WalletRestoreViewModel &m) {
    // The list is loaded once; rows are built when it arrives, then only restyled.
    if (shownBackupCount_ != int(m.backups().size())) {
        // Deleting a row also takes it out of the layout and destroys the box inside it. Both
        // lists are cleared at once, because rowBoxes_ would otherwise keep pointers to deleted
        // widgets.
        for (VeskTappable *row : rows_) delete row;
        rows_.clear();
        rowBoxes_.clear();
        shownBackupCount_ = int(m.backups().size());
        // The position i links everything: row, box and backup share it, and selectBackup and
        // chosenBackup use the same number. Skipping an invalid backup here would shift the rows
        // after it.
        for (int i = 0; i < shownBackupCount_; ++i) {
            const auto &backup = m.backups()[std::size_t(i)];
            const bool valid = backup.valid();
            const VeskColor::Role main = valid ? &VeskColor::text : &VeskColor::textMuted;
            auto *content = new QWidget;
            auto *grid = new QVBoxLayout(content);
            grid->setContentsMargins(0, 0, 0, 0);
            grid->setSpacing(4);
            auto *top = new QHBoxLayout;
            top->setSpacing(10);
            auto *icon = new VeskSvgView(backup.encrypted() ? VeskSvgAsset::lock : VeskSvgAsset::wallet, std::nullopt,
                                         false, QSizeF(18, 18));
            icon->setTintRole(valid ? &VeskColor::icon : &VeskColor::textMuted);
            // The icon is the only sign in the row that a backup is encrypted, so screen readers
            // need it as a name.
            icon->setAccessibleName(backup.encrypted() ? QStringLiteral("Encrypted") : QStringLiteral("Wallet"));
            top->addWidget(icon);
            auto *date = roleText(VeskText::Kind::primary13, WalletRestoreViewModel::formatBackupDate(backup), main,
                                  true, false);
            date->setObjectName(QStringLiteral("backupDate"));
            top->addWidget(date, 1);
            auto *balance = roleText(VeskText::Kind::primary13, WalletRestoreViewModel::formatBackupBalance(backup),
                                     main, false, true);
            balance->setObjectName(QStringLiteral("backupBalance"));
            VeskTextStyle right = balance->textStyle();
            right.align = Qt::AlignRight;
            balance->setTextStyle(right);
            top->addWidget(balance);
            grid->addLayout(top);
            VeskTextView *detail;
            if (valid) {
                detail = roleText(VeskText::Kind::secondary12, WalletRestoreViewModel::formatBalanceBreakdown(backup),
                                  &VeskColor::textSecondary, false, false);
            } else {
                // An invalid backup stays in the list and gives its reason in place of the balance
                // breakdown, cut to one line so that a long message cannot stretch the row.
                detail = roleText(VeskText::Kind::secondary12, QString::fromStdString(backup.error_message()),
                                  &VeskColor::error, false, false);
                VeskTextStyle oneLine = detail->textStyle();
                oneLine.maxLines = 1;
                oneLine.ellipsis = true;
                detail->setTextStyle(oneLine);
            }
            detail->setObjectName(QStringLiteral("backupDetail"));
            grid->addWidget(detail);
            auto *box = new OutlinedBox(content, 12);
            std::function<void()> onTap;
            // For an invalid backup the function stays empty, so its row has no action. The lambda
            // keeps the index and not the backup reference, which is only meant for this pass of
            // the loop.
            if (valid) onTap = [this, i] { model().selectBackup(i); };
            auto *row = new VeskTappable(box, onTap);
            row->setObjectName(QStringLiteral("backupRow"));
            rowLayout_->addWidget(row);
            rows_.append(row);
            rowBoxes_.append(box);
        }
    }
    // Runs on every refresh, also right after a rebuild, because new boxes start without a
    // selection. If the chosen position matches no row, as with a picked file, all rows get the
    // plain border and no tint.
    for (int i = 0; i < rowBoxes_.size(); ++i) {
        const bool selected = m.chosenBackup() == i;
        rowBoxes_[i]->setBorderRole(selected ? &VeskColor::primary : &VeskColor::border);
        rowBoxes_[i]->setTint(selected ? std::optional<VeskColor::Role>(&VeskColor::primary) : std::nullopt, 0.08);
        rows_[i]->setAccessibleSelected(selected);
    }
}

void WalletBackupRestoreOptions::showSteps(const WalletRestoreViewModel &m) {
    // Tiles are drawn for one state each (and take no focus): new ones replace them.
    while (QLayoutItem *item = stepLayout_->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted; removing just the item would
        // leave the old tile on screen without a layout.
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m.steps().size(); ++i) {
        const RestoreProgressStep &step = m.steps()[i];
        const bool failed = step.failed;
        // The three states exclude each other, and failure comes first even if the step has a
        // finish time. With the current index at 1 and step 0 finished, step 0 is done, step 1 is
        // active and step 2 has no flag set, so it is still pending.
        const bool done = step.finishMs.has_value() && !failed;
        const bool active = i == m.currentIndex() && !step.finishMs && !failed;
        stepLayout_->addWidget(new ProgressStepTile(step.label, done, failed, step.duration(), active));
    }
}

void WalletBackupRestoreOptions::closePage() {
    // A close function from the caller replaces the default completely, and the router is then not
    // asked.
    if (seams_.onClose) {
        seams_.onClose();
        return;
    }
    // Leaves the page that holds the panel.
    const auto router = locator().maybeGet<RootRouter>();
    if (!router) return;
    // The panel may sit at any depth inside the page, so each ancestor is offered to the router,
    // starting with the panel itself, until one is accepted. The return follows at once, so the
    // loop does not read the parent of a page that has just been removed.
    for (QWidget *w = this; w; w = w->parentWidget())
        if (router->removePage(w)) return;
}
