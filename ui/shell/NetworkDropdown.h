#pragma once

#include "ui/widgets/core/VeskConnectionGuard.h"
#include "ui/widgets/core/VeskWidget.h"

#include <memory>

#include <qcoro/qcorotask.h>

class BitcoinConfProvider;
template <class T>
class VeskDropdownButton;

// The top bar's network choice: the daemon's networks by their display name,
// showing the provider's current one. A choice starts the network switch,
// except while the Bitcoin configuration is the user's own or a switch this
// dropdown started still runs; then nothing is sent and the dropdown keeps
// showing the current network. A failed switch reaches the page's error
// handler; a declined one (no data folder chosen) is only logged.
class NetworkDropdown : public VeskWidget {
    Q_OBJECT
public:
    explicit NetworkDropdown(std::shared_ptr<BitcoinConfProvider> conf, QWidget *parent = nullptr);

    VeskDropdownButton<QString> *dropdown() const { return dropdown_; }
    bool isSwitching() const { return switching_; }
    // What a choice of `id` does (the dropdown's change action).
    void choose(const QString &id);

private:
    void sync();
    QCoro::Task<void> swap(QString id);

    std::shared_ptr<BitcoinConfProvider> conf_;
    VeskDropdownButton<QString> *dropdown_ = nullptr;
    bool switching_ = false;
    VeskConnectionGuard guard_; // last member: destroyed first
};
