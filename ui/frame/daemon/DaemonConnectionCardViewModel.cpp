/*
 * Gathers what a daemon card shows from four sources and passes on their changes as one signal.
 * Nothing is cached: each getter asks the sources again, starting from the binary type in the
 * snapshot, which is the key to the descriptor, the download and the kept logs. The shared
 * pointers keep the sources alive as long as the view model.
 */
#include "ui/frame/daemon/DaemonConnectionCardViewModel.h"

#include "core/interfaces/RPCConnection.h"
#include "core/paths/BinaryPaths.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/CraveldState.h"
#include "core/providers/downloads/DownloadProvider.h"
#include "core/providers/logs/LogProvider.h"
#include "core/utils/ServiceLocator.h"

#include <QFileInfo>

using namespace orchestrator::v1;

namespace {

// Borrowed pointer: connection_ shares the ownership. The variant must not hold a null pointer,
// since snapshotOf dereferences it.
const ChangeNotifier *notifierOf(const DaemonConnectionCardViewModel::Connection &c) {
    if (const auto *rpc = std::get_if<std::shared_ptr<RPCConnection>>(&c)) return rpc->get();
    return std::get<std::shared_ptr<CraveldState>>(c).get();
}

// The members both kinds of connection have under the same names.
template <class C>
DaemonSnapshot snapshotFrom(const C &c, BinaryType type) {
    // name stays empty here; the card takes the name from the descriptor binary() finds.
    DaemonSnapshot d;
    d.binaryType = type;
    d.connected = c.connected();
    d.initializingBinary = c.initializingBinary();
    d.stoppingBinary = c.stoppingBinary();
    d.connectionError = c.connectionError();
    d.startupError = c.startupError();
    return d;
}

} // namespace

DaemonConnectionCardViewModel::DaemonConnectionCardViewModel(Connection connection, QObject *parent)
    : BaseViewModel(parent), connection_(std::move(connection)), binaries_(locator().get<BinaryProvider>()),
      logs_(locator().get<LogProvider>()), downloads_(locator().maybeGet<DownloadProvider>()) {
    const auto changed = [this] { notifyListeners(); };
    connect(notifierOf(connection_), &ChangeNotifier::changed, this, changed);
    connect(binaries_.get(), &ChangeNotifier::changed, this, changed);
    connect(logs_.get(), &ChangeNotifier::changed, this, changed);
    // downloads_ may be null, in which case download() reports none.
    if (downloads_) connect(downloads_.get(), &ChangeNotifier::changed, this, changed);
}

DaemonSnapshot DaemonConnectionCardViewModel::snapshotOf(const Connection &connection) {
    if (const auto *rpc = std::get_if<std::shared_ptr<RPCConnection>>(&connection))
        return snapshotFrom(**rpc, (*rpc)->binaryType());
    return snapshotFrom(*std::get<std::shared_ptr<CraveldState>>(connection), BINARY_TYPE_CRAVELD);
}

// The first descriptor of the daemon's type, or null when the list has none, so callers must
// check.
BinaryPtr DaemonConnectionCardViewModel::binary() const {
    const BinaryType type = snapshot().binaryType;
    for (const BinaryPtr &b : binaries_->binaries())
        if (b->type() == type) return b;
    return nullptr;
}

std::optional<DownloadProgress> DaemonConnectionCardViewModel::download() const {
    return downloads_ ? downloads_->statusFor(snapshot().binaryType) : std::nullopt;
}

// Output in memory is asked first, which spares the disk check. An empty path from logFile counts
// as no file.
bool DaemonConnectionCardViewModel::haveLogs() const {
    if (logs_->hasLogsForBinary(snapshot().binaryType)) return true;
    const std::optional<QString> file = logFile();
    return file && QFileInfo::exists(*file);
}

std::optional<QString> DaemonConnectionCardViewModel::logFile() const {
    const BinaryPtr b = binary();
    if (!b) return std::nullopt;
    try {
        return logPath(*b);
    } catch (...) {
        // No log rule for it: an empty path, as before any log exists.
        return QString();
    }
}

QCoro::Task<void> DaemonConnectionCardViewModel::update() {
    // The provider and the descriptor are held as locals in the coroutine frame, and no member is
    // touched after the await, so the view model may be destroyed while the update runs.
    const std::shared_ptr<BinaryProvider> provider = binaries_;
    const BinaryPtr b = binary();
    if (!b) co_return;
    co_await provider->update(b);
}
