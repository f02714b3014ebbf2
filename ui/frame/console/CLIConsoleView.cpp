#include "ui/frame/console/CLIConsoleView.h"

#include "core/console/CLIConsole.h"
#include "core/utils/Async.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"
#include "ui/frame/console/ConsoleView.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskFocusToCome.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/loaders/LoadingIndicator.h"

#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedLayout>
#include <QVBoxLayout>

CLIConsoleView::CLIConsoleView(QWidget *parent, Build build)
    : QWidget(parent), build_(build ? std::move(build) : Build(&CLIConsole::buildServices)) {
    setObjectName(QStringLiteral("cliConsoleView"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    loadingPane_ = new QWidget;
    auto *loading = new QVBoxLayout(loadingPane_);
    auto *spinner = new LoadingIndicator;
    spinner->setObjectName(QStringLiteral("consoleLoading"));
    spinner->setAccessibleName(QStringLiteral("Looking for command-line tools"));
    loading->addStretch();
    loading->addWidget(spinner, 0, Qt::AlignCenter);
    loading->addStretch();

    messagePane_ = new QWidget;
    auto *col = new QVBoxLayout(messagePane_);
    col->setSpacing(12);
    VeskTextOptions centred;
    centred.align = Qt::AlignCenter;
    centred.ellipsis = false;
    message_ = VeskText::primary13(QString(), centred);
    message_->setObjectName(QStringLiteral("consoleMessage"));
    retry_ =
        new VeskButton(QStringLiteral("Retry"), VeskButton::sync([this] { detach(load(), "CLIConsoleView.load"); }));
    retry_->setObjectName(QStringLiteral("consoleRetry"));
    col->addStretch();
    col->addWidget(message_);
    col->addWidget(retry_, 0, Qt::AlignCenter);
    col->addStretch();

    stack_->addWidget(loadingPane_);
    stack_->addWidget(messagePane_);
}

void CLIConsoleView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The targets are found when the view is first shown. While none was
    // found, each later showing looks again: a tool may be staged while the
    // program runs, and the view would otherwise say "none" until a restart.
    if (state_ == State::idle || (state_ == State::empty && !looking_)) detach(load(), "CLIConsoleView.load");
}

QCoro::Task<void> CLIConsoleView::load() {
    QPointer<CLIConsoleView> self(this);
    looking_ = true;
    // Once the tools are known the focus goes to Command; until then the
    // view is shown without a place for it.
    QPointer<VeskFocusToCome> toCome = new VeskFocusToCome(this);
    const auto settle = qScopeGuard([toCome] {
        if (toCome) toCome->settle();
    });
    // Looking again, "none" stays until something is found.
    if (state_ != State::empty) setState(State::loading);
    QList<ConsoleService> services;
    QString failure;
    try {
        services = co_await build_();
    } catch (...) {
        failure = QStringLiteral("Error: ") + redactSecrets(LogError(std::current_exception()).text);
    }
    if (!self) co_return;
    looking_ = false;
    if (!failure.isEmpty()) {
        message_->setText(failure);
        setState(State::failed);
        co_return;
    }
    if (services.isEmpty()) {
        message_->setText(QStringLiteral("No CLI services available."));
        setState(State::empty);
        co_return;
    }
    console_ = new ConsoleView(std::move(services));
    stack_->addWidget(console_);
    setState(State::ready);
    // Straight to the Command field: focus given to the console itself would
    // be passed on, and a screen reader would hear the unnamed console last.
    console_->input()->lineEdit()->setFocus();
}

void CLIConsoleView::setState(State state) {
    state_ = state;
    retry_->setVisible(state == State::failed);
    VeskTextStyle style = message_->textStyle();
    style.role = state == State::failed ? &VeskColor::error : &VeskColor::textSecondary;
    message_->setTextStyle(style);
    switch (state) {
    case State::idle:
    case State::loading: stack_->setCurrentWidget(loadingPane_); break;
    case State::failed:
    case State::empty: stack_->setCurrentWidget(messagePane_); break;
    case State::ready: stack_->setCurrentWidget(console_); break;
    }
}
