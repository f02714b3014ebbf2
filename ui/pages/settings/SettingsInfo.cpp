/*
 * Shows the facts of this build in read-only rows, and an update row driven by UpdateProvider.
 * sync() copies the provider's state into that row; it runs at the end of construction, on each
 * change the provider announces and after a check. The two buttons start coroutines that can
 * outlast the widget, so these hold the provider by shared_ptr and the widget by QPointer.
 */
#include "ui/pages/settings/SettingsInfo.h"

#include "core/providers/updates/UpdateProvider.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/settings/SidechainAppVersion.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskAlertCard.h"
#include "ui/widgets/core/VeskFocusFrame.h"
#include "ui/widgets/core/VeskSelectableHash.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/feedback/VeskToast.h"
#include "ui/widgets/settings/VeskSettingsBody.h"
#include "ui/widgets/settings/VeskSettingsGroup.h"
#include "ui/widgets/settings/VeskSettingsRow.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// The object name and accessible name go on value even when shown, a wrapper around it, is what
// the row displays, so lookups and screen readers reach the text itself and not its frame.
VeskSettingsRow *readOnlyRow(const QString &title, QWidget *value, const char *objectName, QWidget *shown = nullptr) {
    value->setObjectName(QLatin1String(objectName));
    value->setAccessibleName(title);
    VeskSettingsRowOptions o;
    o.trailing = shown ? shown : value;
    return new VeskSettingsRow(title, o);
}

VeskSettingsRow *readOnlyRow(const QString &title, const QString &value, const char *objectName) {
    return readOnlyRow(title, new VeskSelectableText(value), objectName);
}

// The confirmation card: Confirm closes its dialog with true, Cancel without a value.
QWidget *confirmCard(const QString &title, const QString &text) {
    // The confirm callback needs the card, which doesn't exist until the callback has been passed
    // to it. Both share this holder, filled right after construction; as a QPointer it turns null
    // if the card is destroyed, and the callback then does nothing.
    auto holder = std::make_shared<QPointer<QWidget>>();
    auto *card = new VeskAlertCard(title, text, VeskButton::sync([holder] {
                                       if (*holder) VeskDialogRoute::closeOf(*holder, QVariant(true));
                                   }));
    *holder = card;
    return card;
}
} // namespace

// The values are matched by position, so their order must follow the fields of Texts. The caller's
// name comes first and the build's own name last; the latter is used in the update question.
SettingsInfo::Texts SettingsInfo::Texts::ofThisBuild(const QString &appName) {
    const SidechainAppVersion v = SidechainAppVersion::current();
    return Texts{appName, v.displayVersion, v.buildTime, v.commitId, v.appName};
}

SettingsInfo::SettingsInfo(Texts texts, QWidget *parent)
    : QWidget(parent), updater_(locator().get<UpdateProvider>()), texts_(std::move(texts)) {
    setObjectName(QStringLiteral("settingsInfo"));
    auto *build = new VeskSettingsGroup(
        QStringLiteral("Build"), QString(),
        {readOnlyRow(QStringLiteral("Application"), texts_.applicationId, "buildApplication"),
         readOnlyRow(QStringLiteral("Version"), texts_.versionText, "buildVersion"),
         readOnlyRow(QStringLiteral("Build date"), texts_.buildDate, "buildDate"),
         // 40 characters without a space: where the row is narrower, it breaks anywhere.
         // A Tab stop that selects it for copying: the frame shows where the focus is.
         [&] {
             auto *commit = new VeskSelectableHash(texts_.commitId);
             return readOnlyRow(QStringLiteral("Commit"), commit, "buildCommit", VeskFocusFrame::around(commit));
         }()});

    VeskButtonOptions secondary;
    secondary.variant = ButtonVariant::secondary;
    check_ = new VeskButton(
        QStringLiteral("Check for updates"), [this] { return checkForUpdates(); }, secondary);
    check_->setObjectName(QStringLiteral("checkForUpdates"));
    install_ = new VeskButton(QStringLiteral("Install"), [this] { return performUpdate(); });
    install_->setObjectName(QStringLiteral("installUpdate"));
    auto *buttons = new QWidget;
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(8);
    bl->addWidget(check_);
    bl->addWidget(install_);
    VeskSettingsRowOptions o;
    o.trailing = buttons;
    updates_ = new VeskSettingsRow(QStringLiteral("Application updates"), o);
    updates_->setObjectName(QStringLiteral("updatesRow"));
    auto *updates = new VeskSettingsGroup(QStringLiteral("Updates"), QString(), {updates_});

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new VeskSettingsBody({build, updates}));
    // guard_ is the context object, so the connection ends when it is destroyed and sync() is no
    // longer called through it.
    connect(updater_.get(), &ChangeNotifier::changed, &guard_, [this] { sync(); });
    sync();
}

// An error takes precedence over the other two texts, yet Install depends on updateAvailable()
// alone and can stand beside an error. With a latest version of 1.2.0 and no error the row reads
// "Update available: v1.2.0". The check button also shows as loading while an update is being
// installed.
void SettingsInfo::sync() {
    const UpdateProvider &u = *updater_;
    if (u.lastError()) updates_->setDescription(*u.lastError(), &VeskColor::error);
    else if (!u.updateAvailable()) updates_->setDescription(QStringLiteral("You are on the newest version"));
    else updates_->setDescription(QStringLiteral("Update available: v") + u.latestVersion().value_or(QString()));
    check_->setLoading(u.isChecking() || u.isUpdating());
    install_->setVisible(u.updateAvailable());
}

QCoro::Task<void> SettingsInfo::checkForUpdates() {
    QPointer<SettingsInfo> self(this);
    // A local copy keeps the provider alive across the await even if the widget, and updater_ with
    // it, is destroyed meanwhile.
    const std::shared_ptr<UpdateProvider> updater = updater_;
    co_await updater->checkNow();
    // A failed check is kept by the provider without a notification.
    if (self) self->sync();
}

QCoro::Task<void> SettingsInfo::performUpdate() {
    QPointer<SettingsInfo> self(this);
    const std::shared_ptr<UpdateProvider> updater = updater_;
    const QString title = QStringLiteral("Update ") + texts_.appName + QStringLiteral("?");
    const QString text = QStringLiteral("The application will download and install version ") +
                         updater->latestVersion().value_or(QString()) + QStringLiteral(", then restart automatically.");
    // Captures the strings by value, so the builder doesn't depend on the widget's members.
    auto build = [title, text] { return confirmCard(title, text); };
    const QVariant answer = co_await VeskDialogs::showThemedDialog(this, title, build);
    // Cancel gives no value, and an empty QVariant converts to false, so only Confirm goes on to
    // the update.
    if (!answer.toBool()) co_return;
    try {
        // Uses the local pointer, not the member: once confirmed, the update goes ahead even if
        // this section was destroyed while the dialog was open.
        co_await updater->performUpdate();
    } catch (...) {
        const QString error = extractConnectException(std::current_exception());
        // The toast needs a live, visible section to attach to; if the user has moved to another
        // page, no toast is shown from here.
        if (self && self->isVisible())
            showVeskToast(self, QStringLiteral("Update failed: ") + error, VeskToastVariant::destructive);
    }
}
