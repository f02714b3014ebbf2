/*
 * Wraps one button that runs onStart_ or onStop_, depending on the state it is given. State and
 * hover changes all end in apply(), which derives label, tooltip and loading from offersStop(). A
 * click asks offersStop() again, so it does what the label says.
 */
#include "ui/widgets/daemon/StartStopButton.h"

#include <QHBoxLayout>

StartStopButton::StartStopButton(State state, VeskButton::Action onStart, VeskButton::Action onStop, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), onStart_(std::move(onStart)), onStop_(std::move(onStop)),
      button_(new VeskButton(QStringLiteral("Start"), [this] { return offersStop() ? onStop_() : onStart_(); })) {
    setObjectName(QStringLiteral("startStopButton"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(button_);
    setAttribute(Qt::WA_Hover);
    apply();
}

void StartStopButton::setState(State state) {
    state_ = std::move(state);
    apply();
}

// While initializing, hovering swaps the loading Start for Stop, so onStop_ can be reached before
// isConnected is set.
bool StartStopButton::offersStop() const { return state_.isConnected || (state_.isInitializing && hovered_); }

void StartStopButton::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    hovered_ = true;
    apply();
}

void StartStopButton::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    hovered_ = false;
    apply();
}

void StartStopButton::apply() {
    const bool stop = offersStop();
    button_->setLabel(stop ? QStringLiteral("Stop") : QStringLiteral("Start"));
    button_->setToolTip((stop ? QStringLiteral("Stop ") : QStringLiteral("Start ")) + state_.name);
    button_->setLoading(stop ? state_.isStopping : state_.isInitializing);
}
