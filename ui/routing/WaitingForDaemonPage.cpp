/*
 * Builds the waiting page and keeps its one text line up to date from two sources: the guard's
 * words, handed in through setError(), and the cause that trouble() reads from the daemon's state.
 * Both a new guard text and a state change end in refresh(), which prefers the cause and falls
 * back to the guard's words. refresh() also decides what a screen reader is told, so the text
 * should not be set elsewhere.
 */
#include "ui/routing/WaitingForDaemonPage.h"

#include <QDateTime>

#include "core/interfaces/BackendStateSource.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/CraveldState.h"
#include "core/utils/ServiceLocator.h"
#include "ui/routing/NetworkGuard.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

#include <QVBoxLayout>

namespace {

WaitingForDaemonPage::Parts waitingBody() {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(16);
    column->addStretch(1);
    VeskTextOptions centred;
    centred.align = Qt::AlignHCenter;
    auto *title = VeskText::primary20(WaitingForDaemonPage::kTitle, centred);
    title->setObjectName(QStringLiteral("waitingForDaemonTitle"));
    title->setAccessibleRole(QAccessible::Heading);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *spinner = new VeskCircularProgressIndicator;
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    VeskTextOptions wrapped = centred;
    wrapped.maxLines = 8;
    auto *error = VeskText::secondary13(QString(), wrapped);
    error->setObjectName(QStringLiteral("waitingForDaemonError"));
    error->setAccessibleRole(QAccessible::AlertMessage);
    column->addWidget(error);
    column->addStretch(1);
    return {body, spinner, error};
}

} // namespace

// The base class takes the body in its constructor, so the widgets are made first and handed on
// with pointers to the two that change later.
WaitingForDaemonPage::WaitingForDaemonPage(QWidget *parent) : WaitingForDaemonPage(waitingBody(), parent) {}

WaitingForDaemonPage::WaitingForDaemonPage(Parts parts, QWidget *parent)
    : VeskScaffold(parts.body, &VeskColor::background, nullptr, parent), spinner_(parts.spinner), error_(parts.error) {
    setObjectName(QStringLiteral("waitingForDaemonPage"));
    setAccessibleName(kTitle);
    // Hidden by hand: the first refresh() with no cause finds the text already empty and returns
    // before it reaches the visibility.
    error_->setVisible(false);
    // Without both services craveld_ stays null, trouble() has no answer and the page shows the
    // guard's words alone.
    if (locator().isRegistered<BinaryProvider>() && locator().isRegistered<BackendStateSource>()) {
        craveld_ = std::make_shared<CraveldState>();
        connect(craveld_.get(), &ChangeNotifier::changed, this, &WaitingForDaemonPage::refresh);
    }
    refresh();
}

WaitingForDaemonPage::~WaitingForDaemonPage() {
    if (craveld_) craveld_->dispose();
}

std::optional<QString> WaitingForDaemonPage::trouble() const {
    if (!craveld_) return std::nullopt;
    try {
        auto cause = craveld_->trouble();
        if (!cause) return std::nullopt;
        const BinaryPtr binary = craveld_->binary();
        const auto binaries = locator().get<BinaryProvider>();
        // The provider asks the port again and retries a failing start by
        // itself: the person learns what it waits for, once (the next try's
        // time goes here, not also after the daemon's words).
        const auto at = craveld_->nextRetryAt();
        const QString time = at ? at->toString(QStringLiteral("HH:mm:ss")) : QString();
        // A held port outranks a planned retry: the cause then keeps its own words and no time is
        // given, since the start depends on the port.
        const bool conflict = binaries->portConflict(*binary).has_value();
        if (!conflict && at) cause = craveld_->failureReason().value_or(*cause);
        // With a retry at 14:05:30 and the failure reason "exit code 1", the text ends up as "exit
        // code 1", a blank line, then "Ridovuvi tries again at 14:05:30." The missing-file case is
        // known only by the wording of the cause; if that wording changes, the general sentence is
        // used instead.
        QString next;
        if (conflict) next = QStringLiteral("Ridovuvi starts its daemon as soon as the port is free.");
        else if (cause->contains(QStringLiteral(" is not installed: ")))
            next = at ? QStringLiteral("Ridovuvi looks for the file again at %1.").arg(time)
                      : QStringLiteral("Ridovuvi starts it as soon as the file is there.");
        else
            next = at ? QStringLiteral("Ridovuvi tries again at %1.").arg(time)
                      : QStringLiteral("Ridovuvi keeps trying to start it.");
        return *cause + QStringLiteral("\n\n") + next;
    } catch (const std::exception &) {
        // No daemon descriptor: nothing to tell.
        return std::nullopt;
    }
}

void WaitingForDaemonPage::refresh() {
    const auto cause = trouble();
    const QString text = cause.value_or(guardError_);
    // Set before the early return, because the same words can pass from the guard to a cause and
    // the spinner must still follow.
    spinner_->setVisible(!cause);
    // The outlet sets the error on each sync, so unchanged words must stop here or they would be
    // announced again.
    if (error_->text() == text) return;
    // Read before the label is touched. It is false while the page itself is off screen too, so
    // words changed there are not announced.
    const bool wasShown = error_->isVisible();
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
    VeskAccessible::setDescription(this, text);
    // A cause is an alert: showing it tells it; new words while it shows are
    // told alike. The guard's wait for the first configuration passes by
    // itself as the daemon comes up: shown, not called out.
    const bool passing = !cause && text == NetworkGuard::kWaitText;
    error_->setAccessibleRole(passing ? QAccessible::StaticText : QAccessible::AlertMessage);
    if (wasShown && error_->isVisible() && !passing) VeskAccessible::announceChanged(error_);
}

void WaitingForDaemonPage::setError(const QString &error) {
    // Kept even while a cause covers it, so the guard's words return once the cause clears.
    guardError_ = error;
    refresh();
}

QString WaitingForDaemonPage::error() const { return error_->text(); }
