/*
 * Builds the list of data a user can pick for deletion and passes the pick on to the reset
 * confirmation page. A tap on a row or its check box goes to setFlag(), which changes flags_;
 * sync() then copies flags_ to the boxes and the button. flags_ is the one source of the choice,
 * so code that writes it must call sync() afterwards. executeReset() turns the flags into deletion
 * kinds, waits for the page and clears the choice if a reset ran.
 */
#include "ui/pages/settings/SettingsReset.h"

#include "core/utils/Logger.h"
#include "ui/pages/reset/ResetConfirmationPage.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/inputs/VeskCheckbox.h"
#include "ui/widgets/settings/VeskSettingsBody.h"
#include "ui/widgets/settings/VeskSettingsGroup.h"
#include "ui/widgets/settings/VeskSettingsRow.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace orchestrator::v1;

SettingsReset::SettingsReset(BinaryType sidechain, QString appName, QWidget *parent)
    : QWidget(parent), sidechain_(sidechain), appName_(std::move(appName)) {
    setObjectName(QStringLiteral("settingsReset"));
    struct RowSpec {
        Flag flag;
        QString title;
        QString description;
        bool destructive;
    };
    // Needs one entry for each Flag below flagCount: sync() dereferences all of boxes_, so a flag
    // without an entry here would leave a null pointer there.
    const RowSpec specs[] = {
        {blockchainData, QStringLiteral("Blockchain data"), QStringLiteral("Syncs the blockchain again from scratch"),
         false},
        {logFiles, QStringLiteral("Log files"), QStringLiteral("Removes all debug and server logs"), false},
        {settings, appName_ + QStringLiteral(" settings"),
         QStringLiteral("Sets all configuration back to the defaults"), false},
        {walletFiles, QStringLiteral("Wallet files"), QStringLiteral("Back up your seed phrase first"), true},
        {obliterate, QStringLiteral("Obliterate everything"),
         QStringLiteral("Deletes all ") + appName_ + QStringLiteral(" data"), true},
    };
    for (const RowSpec &s : specs) {
        // Copied so that the two lambdas below keep the flag itself; `s` ends with its loop pass.
        const Flag f = s.flag;
        boxes_[f] = new VeskCheckbox(false, [this, f](bool v) { setFlag(f, v); });
        boxes_[f]->setAccessibleName(s.title);
        VeskSettingsRowOptions o;
        o.description = s.description;
        o.checkbox = boxes_[f];
        o.destructive = s.destructive;
        o.onTap = [this, f] { setFlag(f, !flags_[f]); };
        rows_[f] = new VeskSettingsRow(s.title, o);
        // The check box is the one Tab stop of its row, as a stock check box.
        rows_[f]->setFocusPolicy(Qt::NoFocus);
    }
    auto *what =
        new VeskSettingsGroup(QStringLiteral("What to delete"), QStringLiteral("Pick the data to remove, then reset."),
                              {rows_[blockchainData], rows_[logFiles], rows_[settings], rows_[walletFiles]});
    auto *all = new VeskSettingsGroup(QString(), QString(), {rows_[obliterate]});

    VeskButtonOptions destructive;
    destructive.variant = ButtonVariant::destructive;
    reset_ = new VeskButton(
        QStringLiteral("Reset Selected"), [this] { return executeReset(); }, destructive);
    reset_->setObjectName(QStringLiteral("resetSelected"));
    auto *bar = new QWidget;
    auto *bl = new QHBoxLayout(bar);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(reset_);
    bl->addStretch(1);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(new VeskSettingsBody({what, all}), 1);
    l->addWidget(bar);
    // Comes last because it needs the boxes and reset_ to exist. With all flags false at the
    // start, it disables the button.
    sync();
}

void SettingsReset::setFlag(Flag f, bool value) {
    if (f == obliterate) {
        // Sets the four single flags and obliterate itself alike, so updateObliterate() has
        // nothing to add.
        flags_.fill(value);
    } else {
        flags_[f] = value;
        updateObliterate();
    }
    sync();
}

// Keeps obliterate equal to "all four are set". Ticking the fourth single box ticks it too; after
// a full choice, clearing logFiles clears it and leaves the other three set.
void SettingsReset::updateObliterate() {
    flags_[obliterate] = flags_[blockchainData] && flags_[logFiles] && flags_[settings] && flags_[walletFiles];
}

void SettingsReset::sync() {
    bool any = false;
    for (int f = 0; f < flagCount; ++f) {
        boxes_[f]->setValue(flags_[f]);
        any = any || flags_[f];
    }
    reset_->setButtonDisabled(!any);
}

// Pushes in an order of its own, not that of Flag: with logFiles and blockchainData set the result
// is DATA, then LOGS. obliterate adds no kind, since it implies the other four flags.
std::vector<DeletionType> SettingsReset::chosenKinds() const {
    std::vector<DeletionType> kinds;
    if (flags_[blockchainData]) kinds.push_back(DELETION_TYPE_DATA);
    if (flags_[settings]) kinds.push_back(DELETION_TYPE_SETTINGS);
    if (flags_[walletFiles]) kinds.push_back(DELETION_TYPE_WALLET);
    if (flags_[logFiles]) kinds.push_back(DELETION_TYPE_LOGS);
    return kinds;
}

namespace {
std::vector<SingleDeletion> oneDeletion(BinaryType binary, const std::vector<DeletionType> &kinds) {
    SingleDeletion deletion;
    deletion.set_binary(binary);
    for (DeletionType k : kinds) deletion.add_deletions(k);
    return {deletion};
}
} // namespace

QCoro::Task<void> SettingsReset::executeReset() {
    // The section may be destroyed while the confirmation page is open, so members are touched
    // after the wait only through this pointer. The kinds are collected before the wait begins;
    // later changes to the boxes don't reach the request.
    QPointer<SettingsReset> self(this);
    const bool ran =
        co_await ResetConfirmationPage::push(this, oneDeletion(sidechain_, chosenKinds()), Logger::fromLocator());
    // Left before it started, the choice stays; once a reset ran, the boxes
    // would offer to delete again what is gone.
    if (!self || !ran) co_return;
    self->flags_.fill(false);
    self->sync();
}
