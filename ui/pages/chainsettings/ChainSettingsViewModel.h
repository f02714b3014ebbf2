#pragma once

#include "core/classes/BaseViewModel.h"
#include "core/config/Binary.h"
#include "orchestrator/v1/orchestrator.pb.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class BinaryProvider;
class BitcoinNetworkInfo;
class Logger;
class OrchestratorRPC;
class RPCConnection;
class StreamSubscription;
class Timer;

// The state of one daemon's settings dialog: what is known of its executable
// (the binary provider's newest entry for its type), its boot arguments with
// secrets hidden, its version as the daemon reports it, and for Bitcoin Core
// the heights and a reset to a given block through the daemon's ResetToBlock
// stream. Made anew each time the dialog opens; dispose() cancels a running
// reset and drops every late answer.
class ChainSettingsViewModel : public BaseViewModel {
    Q_OBJECT
public:
    static inline const QString kEmptyTarget = QStringLiteral("Give a height or a block hash.");
    static constexpr int kCallLimitMs = 30'000;
    // A reset that reports nothing for this long has failed.
    static constexpr int kResetSilenceMs = 120'000;

    ChainSettingsViewModel(std::shared_ptr<RPCConnection> connection, bool isRemote, QObject *parent = nullptr);
    ~ChainSettingsViewModel() override;

    // Starts the loads of an opening dialog: arguments, version, heights.
    void open();

    const RPCConnection &connection() const { return *connection_; }
    bool isRemote() const { return isRemote_; }
    // The binary provider's newest entry for the daemon's type (or the
    // connection's own descriptor while the provider lists none).
    BinaryPtr binary() const;
    bool isBitcoinCore() const;
    bool showUpdateButton() const;
    bool isUpdating() const { return isUpdating_; }
    // Closes the dialog through close, then updates; a failure's text goes to
    // failed (the dialog is gone by then), when given.
    QCoro::Task<void> handleUpdate(std::function<void()> close, std::function<void(const QString &)> failed = {});

    // The boot arguments without those holding "pass", secrets hidden.
    const QStringList &args() const { return args_; }
    const std::optional<QString> &versionText() const { return versionText_; }
    const std::optional<QString> &binaryPath() const { return binaryPath_; }
    bool loadingVersion() const { return loadingVersion_; }
    // "Loading..." while loading, else the daemon's answer, else the descriptor's.
    QString shownVersion() const;

    const std::optional<qint64> &coreHeight() const { return coreHeight_; }
    const std::optional<qint64> &enforcerHeight() const { return enforcerHeight_; }
    bool heightUnavailable() const { return heightUnavailable_; }
    bool enforcerHeightError() const { return enforcerHeightError_; }

    const std::optional<QString> &resetError() const { return resetError_; }
    const std::optional<orchestrator::v1::ResetToBlockResponse> &resetProgress() const { return resetProgress_; }
    bool resetRunning() const { return bool(reset_); }
    // The target field changed: the empty-target note goes once it holds text.
    void targetEdited(const QString &text);
    // A trimmed target; empty gives the note and false (no confirmation).
    bool checkTarget(const QString &target);
    // Runs the reset to target (after the user confirmed it).
    void runReset(const QString &target);
    // Set when a reset ended normally: the page empties its field.
    int resetsFinished() const { return resetsFinished_; }

    // "Utility", "Layer 1" or "Layer 2".
    QString chainLayerText() const;
    // The binary's port, else the network's default RPC port.
    qint64 port() const;
    BitcoinNetwork network() const;
    // The wire name of the configured network ("BITCOIN_NETWORK_SIGNET").
    QString networkName() const;
    // The name the daemon knows the executable's version by; none for others.
    static std::optional<QString> versionName(const Binary &binary);

    void dispose() override;

private:
    QCoro::Task<void> loadArgs();
    QCoro::Task<void> loadVersion();
    QCoro::Task<void> loadHeights();
    void onResetFrame(const orchestrator::v1::ResetToBlockResponse &frame);
    void onResetEnd(std::optional<QString> error);

    const std::shared_ptr<RPCConnection> connection_;
    const bool isRemote_;
    const std::shared_ptr<BinaryProvider> binaries_;
    const std::shared_ptr<OrchestratorRPC> rpc_;
    const std::shared_ptr<BitcoinNetworkInfo> network_;
    const std::shared_ptr<Logger> log_;
    bool isUpdating_ = false;
    QStringList args_;
    std::optional<QString> versionText_;
    std::optional<QString> binaryPath_;
    bool loadingVersion_ = true;
    std::optional<qint64> coreHeight_;
    std::optional<qint64> enforcerHeight_;
    bool heightUnavailable_ = false;
    bool enforcerHeightError_ = false;
    std::optional<QString> resetError_;
    std::optional<orchestrator::v1::ResetToBlockResponse> resetProgress_;
    std::shared_ptr<StreamSubscription> reset_;
    Timer *silence_;
    int resetsFinished_ = 0;
};
