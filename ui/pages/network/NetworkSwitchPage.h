#pragma once

#include "ui/pages/network/NetworkSwitchViewModel.h"
#include "ui/viewmodels/ModelBinding.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class RootRouter;
class VeskButton;
class VeskTextView;
template <class T>
class VeskDropdownButton;

// Shown by the network guard while the configured network cannot run
// sidechains: offers the daemon's networks that can and switches to the
// chosen one. It closes itself (removing its route) once the configured
// network is Yssel, signet or regtest, also when a switch settles later;
// otherwise it stays with the error line.
class NetworkSwitchPage : public QWidget {
    Q_OBJECT
public:
    explicit NetworkSwitchPage(RootRouter *router = nullptr, QWidget *parent = nullptr);

    NetworkSwitchViewModel &model() const { return builder_->model(); }
    bool isClosed() const { return closed_; }

    VeskTextView *message() const { return message_; }
    VeskDropdownButton<QString> *dropdown() const { return dropdown_; }
    VeskTextView *errorView() const { return error_; }
    VeskButton *switchButton() const { return switch_; }
    // The dropdown's item labels, in order.
    const QStringList &optionLabels() const { return labels_; }

signals:
    // The page is done (the network can run sidechains). Emitted once.
    void closed();

private:
    QWidget *build();
    void refresh(const NetworkSwitchViewModel &model);

    QPointer<RootRouter> router_;
    bool closed_ = false;
    QStringList shownItems_;
    QStringList labels_;
    VeskTextView *message_ = nullptr;
    VeskDropdownButton<QString> *dropdown_ = nullptr;
    VeskTextView *error_ = nullptr;
    VeskButton *switch_ = nullptr;
    ViewModelBuilder<NetworkSwitchViewModel> *builder_ = nullptr;
};
