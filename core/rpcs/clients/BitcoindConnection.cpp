/*
 * Builds Bitcoin Core's command line from the configuration path and the extra arguments on its
 * descriptor in the binary list, and takes a used reindex request off that descriptor again.
 * binaryArgs reads the extras and onStartedWith spends them, so the descriptor is the state the
 * two share. Services are looked up in the locator at each use, not kept.
 */
#include "core/rpcs/clients/BitcoindConnection.h"

#include "core/config/BootArgs.h"
#include "core/config/KnownBinaries.h"
#include "core/interfaces/BinaryListEditor.h"
#include "core/interfaces/BinaryListSource.h"
#include "core/interfaces/BitcoinConfSource.h"
#include "core/paths/BinaryPaths.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QFileInfo>
#include <stdexcept>

using namespace orchestrator::v1;

namespace {

class UnsupportedOperation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Gives the first entry with Bitcoin Core's name, passing over null ones. Throws StateError when
// no list is registered or no entry matches, so the result is never null.
BinaryPtr bitcoinCoreDescriptor() {
    const QString name = BitcoinCore().name();
    if (const auto source = locator().maybeGet<BinaryListSource>()) {
        for (const BinaryPtr &b : source->binaries()) {
            if (b && b->name() == name) return b;
        }
    }
    throw StateError(("no " + name + " descriptor in the binary list").toStdString());
}

} // namespace

BitcoindConnection::BitcoindConnection(QObject *parent) : RPCConnection(BINARY_TYPE_BITCOIND, parent) {}

QCoro::Task<std::pair<double, double>> BitcoindConnection::balance() {
    // The unreachable co_return below makes this a coroutine, so the exception is held in the task
    // and comes out when it is awaited, not at the call.
    throw UnsupportedOperation("use orchestrator.bitcoind wallet RPCs");
    co_return std::make_pair(0.0, 0.0);
}

// The lookup of the descriptor is outside the try: without one the task fails, whereas a
// configuration problem only costs the "-conf" argument. Descriptor and logger are held in locals,
// so the object itself is not used after the wait.
QCoro::Task<QStringList> BitcoindConnection::binaryArgs() {
    const BinaryPtr descriptor = bitcoinCoreDescriptor();
    const std::shared_ptr<Logger> log = this->log();
    QStringList result;

    std::exception_ptr confFailure;
    try {
        const QString path = confFile(BitcoinCore());
        if (!QFileInfo::exists(path)) {
            // The orchestrator owns the file: what we do is read its configuration again.
            log->w(QStringLiteral("Config file missing (") + path +
                   QStringLiteral("), reloading the configuration from the orchestrator"));
            co_await locator().get<BitcoinConfSource>()->loadConfig();
        }
        // Reached also after a reload, without checking again that the file exists. If the reload
        // throws, this line is skipped.
        result.append(QStringLiteral("-conf=") + path);
    } catch (...) {
        confFailure = std::current_exception();
    }
    if (confFailure)
        log->w(QStringLiteral("could not read conf file to get core binary args: ") + LogError(confFailure).text);

    result.append(descriptor->extraBootArgs());
    co_return result;
}

void BitcoindConnection::onStartedWith(const QStringList &args) {
    const QString reindex = QStringLiteral("-reindex");
    if (!BootArgs::hasKey(args, reindex)) return;
    BinaryPtr descriptor;
    try {
        descriptor = bitcoinCoreDescriptor();
    } catch (const StateError &) {
        return; // nothing left to spend
    }
    // Only one request is spent: extras "-reindex", "-reindex" leave one for the next start.
    const QStringList rest = BootArgs::withoutFirst(descriptor->extraBootArgs(), reindex);
    descriptor->setExtraBootArgs(rest);
    if (const auto editor = locator().maybeGet<BinaryListEditor>()) {
        // The list entry is replaced by a changed copy, not altered in place. The new arguments
        // are captured by value, so the callback does not depend on this function's locals.
        editor->updateBinary(descriptor->type(), [rest](const BinaryPtr &current) {
            BinaryPtr copy = current->copyWith();
            copy->setExtraBootArgs(rest);
            return copy;
        });
    }
}
