#pragma once

#include <QWidget>

class MessagingView;
class RidovuviMessagingViewModel;

// The "Messaging" tab: the shared encrypt/decrypt view over the Ridovuvi node,
// resolving Velmora names and hashes to their registered encryption keys.
// The page only asks its view model; the model talks to the node.
class RidovuviMessagingPage : public QWidget {
    Q_OBJECT
public:
    explicit RidovuviMessagingPage(QWidget *parent = nullptr);
    ~RidovuviMessagingPage() override;

    MessagingView *view() const { return view_; }
    RidovuviMessagingViewModel &model() const { return *model_; }

private:
    RidovuviMessagingViewModel *model_;
    MessagingView *view_;
};
