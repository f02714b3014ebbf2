#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <QMetaObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class SidechainRPC;
class Timer;

// The sidechain receive address and the parent-chain deposit address, each
// asked for until the node gives one (every 500 ms outside test mode, and on
// every change of the sidechain client) and then kept for the process.
class AddressProvider : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kRetryIntervalMs = 500;
    static constexpr int kCallLimitMs = kDefaultCallLimitMs;

    explicit AddressProvider(QObject *parent = nullptr);
    ~AddressProvider() override;

    const std::optional<QString> &sidechainAddress() const { return sidechainAddress_; }
    const std::optional<QString> &depositAddress() const { return depositAddress_; }
    const std::optional<QString> &sidechainAddressError() const { return sidechainAddressError_; }
    const std::optional<QString> &depositAddressError() const { return depositAddressError_; }
    bool fetching() const { return fetching_; }
    bool retrying() const { return retryTimer_ != nullptr; }

    // Asks for whichever address is still unknown. Single-flight.
    QCoro::Task<void> fetch();
    void dispose() override;

private:
    struct Answer {
        std::optional<QString> address;
        QString error;
    };
    static QCoro::Task<Answer> ask(std::function<QCoro::Task<QString>()> call);
    void store(const Answer &answer, std::optional<QString> &address, std::optional<QString> &error);
    void startRetryTimer();
    void stopRetryTimer();

    std::shared_ptr<SidechainRPC> rpc_;
    std::optional<QString> sidechainAddress_;
    std::optional<QString> depositAddress_;
    std::optional<QString> sidechainAddressError_;
    std::optional<QString> depositAddressError_;
    bool fetching_ = false;
    Timer *retryTimer_ = nullptr;
    QMetaObject::Connection clientListener_;
};
