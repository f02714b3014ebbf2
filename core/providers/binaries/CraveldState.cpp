#include "core/providers/binaries/CraveldState.h"

#include "core/interfaces/BackendStateSource.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/utils/Errors.h"
#include "core/utils/ServiceLocator.h"

#include <QDateTime>

using namespace orchestrator::v1;

CraveldState::CraveldState(QObject *parent)
    : ChangeNotifier(parent), binaries_(locator().get<BinaryProvider>()), mirror_(locator().get<BackendStateSource>()) {
    fromBinaries_ = connect(binaries_.get(), &ChangeNotifier::changed, this, &ChangeNotifier::notifyListeners);
    fromMirror_ = connect(mirror_.get(), &ChangeNotifier::changed, this, [this] {
        // It answers: what was said of its failures is over.
        if (connected()) binaries_->noteDaemonAnswers(*binary());
        notifyListeners();
    });
}

CraveldState::~CraveldState() {
    if (!isDisposed()) dispose();
}

BinaryPtr CraveldState::binary() const {
    for (const BinaryPtr &binary : binaries_->binaries())
        if (binary->type() == BINARY_TYPE_CRAVELD) return binary;
    throw StateError("the binary provider holds no Craveld descriptor");
}

bool CraveldState::connected() const {
    // The exit of a daemon we run is known at once; the mirror would notice
    // it only after its polls had failed a few times.
    return mirror_->hasStatus() && mirror_->isReachable() && !binaries_->hasGone(*binary());
}

bool CraveldState::initializingBinary() const { return !connected() && binaries_->isInitializing(*binary()); }

bool CraveldState::stoppingBinary() const { return binaries_->isStopping(*binary()); }

std::optional<QString> CraveldState::startupError() const { return binaries_->connectionError(*binary()); }

std::optional<QString> CraveldState::trouble() const {
    const BinaryPtr craveld = binary();
    // A daemon restarted after a failure runs for a moment before it fails
    // again: its reason stands until it answers. A held port is said whatever answers.
    if (!binaries_->portConflict(*craveld) && connected()) return std::nullopt;
    return binaries_->trouble(*craveld);
}

std::optional<QString> CraveldState::failureReason() const { return binaries_->startFailure(*binary()); }

std::optional<QDateTime> CraveldState::nextRetryAt() const {
    const auto at = binaries_->nextRetryAt(*binary());
    if (!at) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*at);
}

std::optional<QString> CraveldState::connectionError() const {
    // Whatever else answers there, the person learns why no daemon runs.
    if (auto why = trouble()) return why;
    if (connected() || initializingBinary()) return std::nullopt;
    return QStringLiteral("The orchestrator does not answer");
}

void CraveldState::dispose() {
    disconnect(fromBinaries_);
    disconnect(fromMirror_);
    ChangeNotifier::dispose();
}
