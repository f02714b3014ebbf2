#pragma once

#include "core/console/ConsoleService.h"

#include <QWidget>
#include <functional>

class ConsoleView;
class QStackedLayout;
class VeskButton;
class VeskTextView;

// The console as pages show it: finds the console's targets when first shown,
// with a progress indicator meanwhile, then shows the console, "No CLI
// services available." when there is none (and looks again each time it is
// shown again), or the failure in words with "Retry". The targets live as
// long as the view.
class CLIConsoleView : public QWidget {
    Q_OBJECT
public:
    using Build = std::function<QCoro::Task<QList<ConsoleService>>()>;
    enum class State { idle, loading, failed, empty, ready };

    // build: where the targets come from (CLIConsole::buildServices by default).
    explicit CLIConsoleView(QWidget *parent = nullptr, Build build = {});

    State state() const { return state_; }
    // The console once the targets are there, else null.
    ConsoleView *console() const { return console_; }
    VeskTextView *message() const { return message_; }
    VeskButton *retry() const { return retry_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> load();
    void setState(State state);

    Build build_;
    State state_ = State::idle;
    bool looking_ = false;
    QStackedLayout *stack_;
    QWidget *loadingPane_;
    QWidget *messagePane_;
    VeskTextView *message_;
    VeskButton *retry_;
    ConsoleView *console_ = nullptr;
};
