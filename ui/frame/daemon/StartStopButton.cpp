/*
 * Wraps one button that switches between starting and stopping a daemon. State from setState(),
 * the pointer and the keyboard focus feed offersStop(), which decides both the label and what a
 * click does. Whatever changes one of these inputs must call apply() afterwards, or the button's
 * text lags behind its action.
 */
#include "ui/frame/daemon/StartStopButton.h"

#include "ui/widgets/core/VeskAccessible.h"

#include <QHBoxLayout>

// The lambda asks offersStop() at the click, not at construction, so the action follows the
// current state.
StartStopButton::StartStopButton(State state, VeskButton::Action onStart, VeskButton::Action onStop, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), onStart_(std::move(onStart)), onStop_(std::move(onStop)),
      button_(new VeskButton(QStringLiteral("Start"), [this] { return offersStop() ? onStop_() : onStart_(); })) {
    setObjectName(QStringLiteral("startStopButton"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(button_);
    setAttribute(Qt::WA_Hover);
    // Focus events go to the inner button, not to this wrapper, so they have to be watched from
    // outside.
    button_->installEventFilter(this);
    apply();
}

bool StartStopButton::eventFilter(QObject *watched, QEvent *event) {
    // The keyboard's focus counts as the pointer over it: a starting daemon
    // can be stopped from the keyboard as well.
    if (watched == button_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        focused_ = event->type() == QEvent::FocusIn;
        apply();
    }
    return QWidget::eventFilter(watched, event);
}

void StartStopButton::setState(State state) {
    state_ = std::move(state);
    apply();
}

bool StartStopButton::offersStop() const {
    return state_.isConnected || (state_.isInitializing && (hovered_ || focused_));
}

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
    // Each card has one: named with its daemon, they differ for a screen reader.
    VeskAccessible::setName(button_, button_->toolTip());
    // Busy follows the offered action: hovering a starting daemon swaps the busy "Start" for a
    // "Stop" that is busy only once isStopping is set.
    button_->setLoading(stop ? state_.isStopping : state_.isInitializing);
}
