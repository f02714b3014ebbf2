#pragma once

#include <QWidget>

class MessagingView;

// The "Messaging" tab: the shared encrypt/decrypt view over the Ridovuvi node,
// resolving Velmora names and hashes to their registered encryption keys.
class RidovuviMessagingPage : public QWidget {
    Q_OBJECT
public:
    explicit RidovuviMessagingPage(QWidget *parent = nullptr);

    MessagingView *view() const { return view_; }

private:
    MessagingView *view_;
};
