#pragma once

#include "core/classes/BaseViewModel.h"
#include "core/config/Binary.h"
#include "core/providers/downloads/DownloadProgress.h"
#include "ui/frame/daemon/DaemonCardRules.h"

#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

class BinaryProvider;
class CraveldState;
class DownloadProvider;
class LogProvider;
class RPCConnection;

// What the status card of one managed daemon shows, from its connection, the
// known executables, the daemons' logs and the downloads: it notifies when any
// of them changes. The providers are resolved once, at creation (the
// downloads only while they are mirrored).
class DaemonConnectionCardViewModel : public BaseViewModel {
    Q_OBJECT
public:
    using Connection = std::variant<std::shared_ptr<RPCConnection>, std::shared_ptr<CraveldState>>;

    explicit DaemonConnectionCardViewModel(Connection connection, QObject *parent = nullptr);

    static DaemonSnapshot snapshotOf(const Connection &connection);

    const Connection &connection() const { return connection_; }
    DaemonSnapshot snapshot() const { return snapshotOf(connection_); }
    // The descriptor of the daemon's executable, if the list holds one.
    BinaryPtr binary() const;
    std::optional<DownloadProgress> download() const;
    bool downloading() const { return download().has_value(); }
    // Output kept by this process, or a log file on disk.
    bool haveLogs() const;
    // The log file of the daemon's executable; none when it has no descriptor.
    std::optional<QString> logFile() const;
    // Updates the executable; a failure reaches the caller (the card says why:
    // the update may have stopped the daemon first).
    QCoro::Task<void> update();

private:
    const Connection connection_;
    const std::shared_ptr<BinaryProvider> binaries_;
    const std::shared_ptr<LogProvider> logs_;
    const std::shared_ptr<DownloadProvider> downloads_;
};
