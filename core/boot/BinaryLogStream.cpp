#include "core/boot/BinaryLogStream.h"

#include "core/providers/logs/LogProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Clock.h"
#include "core/utils/SecretRedaction.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

using namespace orchestrator::v1;

BinaryLogStream::BinaryLogStream(std::shared_ptr<OrchestratorRPC> orchestrator, QString name, BinaryType type,
                                 std::optional<StreamLogsResponse> cursor, QObject *parent)
    : QObject(parent), orchestrator_(std::move(orchestrator)), name_(std::move(name)), type_(type),
      cursor_(std::move(cursor)) {
    reopen_ = new Timer(this);
    reopen_->setSingleShot(true);
    reopen_->setInterval(kReopenDelayMs);
    connect(reopen_, &Timer::timeout, this, &BinaryLogStream::open);
    settle_ = new Timer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &Timer::timeout, this, [this] { setBroken(false); });
}

BinaryLogStream::~BinaryLogStream() {
    if (subscription_) subscription_->cancel();
}

bool BinaryLogStream::waitingToReopen() const { return reopen_->isActive(); }

void BinaryLogStream::start() {
    if (!subscription_ && !reopen_->isActive()) open();
}

void BinaryLogStream::open() {
    if (subscription_) subscription_->cancel();
    const quint64 generation = ++generation_;
    ++opened_;
    std::optional<quint64> after;
    QString runId;
    if (cursor_) {
        after = cursor_->sequence();
        runId = QString::fromStdString(cursor_->run_id());
    }
    QPointer<BinaryLogStream> self(this);
    auto onData = [self, generation](const StreamLogsResponse &frame) {
        if (self && self->generation_ == generation) self->onFrame(frame);
    };
    auto onOver = [self, generation] {
        if (self && self->generation_ == generation) self->onOver();
    };
    auto onError = [onOver](std::exception_ptr error) {
        // A restarted daemon has a new token: read it again before the reopen.
        if (LocalAuth::isTokenRejected(error)) LocalAuth::invalidate();
        onOver();
    };
    subscription_ = orchestrator_->streamLogs(name_, after, runId).listen(onData, onError, onOver);
    // Not when it failed while being opened: that already asked for the next one.
    if (broken_ && generation_ == generation) settle_->start();
}

void BinaryLogStream::setBroken(bool broken) {
    if (!broken) settle_->stop();
    if (broken_ == broken) return;
    broken_ = broken;
    emit brokenChanged(broken);
}

void BinaryLogStream::onFrame(const StreamLogsResponse &frame) {
    cursor_ = frame;
    setBroken(false);
    FullProcessLogEntry entry;
    entry.timestampMs = frame.timestamp_unix() * 1000;
    // Daemons print their settings at start; credentials stay hidden here too.
    entry.message = redactSecrets(QString::fromStdString(frame.line()));
    entry.isStderr = frame.stream() == "stderr";
    entry.binary = type_;
    entry.isMarker = false;
    if (const auto logs = locator().maybeGet<LogProvider>()) logs->addLog(std::move(entry));
}

void BinaryLogStream::onOver() {
    // Once per stream: the handlers of this generation stay silent from now on.
    ++generation_;
    if (subscription_) {
        // Released on a later turn: this runs inside the stream's own handler.
        auto finished = std::move(subscription_);
        QMetaObject::invokeMethod(
            this, [finished] {}, Qt::QueuedConnection);
    }
    reopen_->start();
    settle_->stop();
    setBroken(true);
}
