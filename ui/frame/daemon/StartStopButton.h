#pragma once

#include "ui/widgets/buttons/VeskButton.h"

#include <QWidget>

// A daemon's start or stop: "Stop" while it is connected, or while it starts
// and the pointer is over the button (so a daemon that hangs while starting
// can be stopped before it connects); else "Start", busy while it starts.
class StartStopButton : public QWidget {
    Q_OBJECT
public:
    struct State {
        QString name;
        bool isInitializing = false;
        bool isConnected = false;
        bool isStopping = false;
    };

    StartStopButton(State state, VeskButton::Action onStart, VeskButton::Action onStop, QWidget *parent = nullptr);

    void setState(State state);
    bool offersStop() const;
    bool isHovered() const { return hovered_; }
    VeskButton *button() const { return button_; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    State state_;
    VeskButton::Action onStart_;
    VeskButton::Action onStop_;
    VeskButton *button_;
    bool hovered_ = false;
    bool focused_ = false;
};
