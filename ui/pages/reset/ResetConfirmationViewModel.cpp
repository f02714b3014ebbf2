#include "ui/pages/reset/ResetConfirmationViewModel.h"

#include "core/config/KnownBinaries.h"
#include "core/paths/ResetScope.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Clock.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QDir>
#include <QPointer>

using namespace orchestrator::v1;

ResetConfirmationViewModel::ResetConfirmationViewModel(std::vector<SingleDeletion> deletions,
                                                       std::shared_ptr<Logger> log, QObject *parent)
    : BaseViewModel(parent), rpc_(locator().get<OrchestratorRPC>()), binaries_(locator().get<BinaryProvider>()),
      log_(log ? std::move(log) : Logger::fromLocator()), deletions_(std::move(deletions)), silence_(new Timer(this)) {
    silence_->setSingleShot(true);
    silence_->setInterval(kStreamSilenceMs);
    connect(silence_, &Timer::timeout, this, [this] {
        if (stream_) stream_->cancel();
        onStreamEnd(QStringLiteral("no answer from the daemon within %1 s").arg(kStreamSilenceMs / 1000));
    });
}

ResetConfirmationViewModel::~ResetConfirmationViewModel() {
    if (stream_) stream_->cancel();
}

void ResetConfirmationViewModel::dispose() {
    // Whatever the daemon still reports reaches no one.
    silence_->stop();
    if (stream_) {
        stream_->cancel();
        stream_.reset();
    }
    BaseViewModel::dispose();
}

void ResetConfirmationViewModel::gather() {
    if (gatherAsked_) return;
    gatherAsked_ = true;
    detach(runGather(), QStringLiteral("ResetConfirmationViewModel.gather"));
}

QCoro::Task<void> ResetConfirmationViewModel::runGather() {
    QPointer<ResetConfirmationViewModel> self(this);
    const std::shared_ptr<OrchestratorRPC> rpc = rpc_;
    const std::vector<SingleDeletion> items = deletions_;
    std::optional<GatherFilesToDeleteResponse> answer;
    std::optional<QString> error;
    try {
        const auto call = [&] { return rpc->gatherFilesToDelete(items); };
        answer = co_await withTimeLimit(kGatherLimitMs, QStringLiteral("GatherFilesToDelete"), call);
    } catch (...) {
        error = extractConnectException(std::current_exception());
    }
    if (!self || self->isDisposed()) co_return;
    if (error) {
        self->log_->e(QStringLiteral("Could not gather reset files: ") + *error);
        self->gatherError_ = error;
        self->gathering_ = false;
        self->notifyListeners();
        co_return;
    }
    for (const ResetFileInfo &file : answer->files()) {
        Item item;
        item.path = QString::fromStdString(file.path());
        item.isWallet = file.deletion_type() == DELETION_TYPE_WALLET;
        if (self->inScope(file)) {
            self->items_.append(item);
        } else {
            item.mark = Mark::outside;
            self->log_->w(QStringLiteral("ResetConfirmationPage: not deleting a path outside our folders: ") +
                          item.path);
            self->excluded_.append(item);
        }
    }
    self->gathering_ = false;
    self->notifyListeners();
}

bool ResetConfirmationViewModel::inScope(const ResetFileInfo &file) {
    const int type = file.binary();
    if (!folders_.contains(type)) {
        const QString home = QDir::homePath();
        BinaryPtr binary;
        for (const BinaryPtr &b : binaries_->binaries())
            if (b->type() == type) {
                binary = b;
                break;
            }
        if (!binary) {
            try {
                binary = defaultBinaryFor(BinaryType(type));
            } catch (...) {}
        }
        folders_.insert(type, binary ? ResetScope::foldersOf(*binary, binaries_->appDir(), home)
                                     : ResetScope::appFolders(binaries_->appDir(), home));
    }
    return ResetScope::allows(QString::fromStdString(file.path()), folders_.value(type), QDir::homePath());
}

void ResetConfirmationViewModel::startDeletion() {
    if (started_ || gathering_ || gatherError_ || items_.isEmpty() || isDisposed()) return;
    started_ = true;
    stopping_ = true;
    notifyListeners();
    QStringList except;
    for (const Item &item : excluded_) except.append(item.path);
    QPointer<ResetConfirmationViewModel> self(this);
    silence_->start();
    stream_ = rpc_->deleteFiles(deletions_, except)
                  .listen(
                      [self](const DeleteFilesResponse &frame) {
                          if (self) self->onFrame(frame);
                      },
                      [self](std::exception_ptr error) {
                          if (self) self->onStreamEnd(extractConnectException(error));
                      },
                      [self] {
                          if (self) self->onStreamEnd(std::nullopt);
                      });
}

void ResetConfirmationViewModel::onFrame(const DeleteFilesResponse &frame) {
    if (isDisposed() || finished_) return;
    silence_->start();
    stopping_ = false;
    const QString path = QString::fromStdString(frame.path());
    const QString error = QString::fromStdString(frame.error());
    const Status status = error.isEmpty() ? Status::success : Status::error;
    auto report = [&](Item &item) {
        item.status = status;
        item.error = error;
    };
    bool found = false;
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i].path != path) continue;
        report(items_[i]);
        progressIndex_ = i;
        found = true;
        break;
    }
    if (!found) {
        for (Item &item : excluded_) {
            if (item.path != path) continue;
            log_->w(QStringLiteral("ResetConfirmationPage: the daemon reported a path it was told to leave: ") + path);
            report(item);
            found = true;
            break;
        }
    }
    if (!found) {
        log_->w(QStringLiteral("ResetConfirmationPage: the daemon reported a path it did not preview: ") + path);
        Item item;
        item.path = path;
        item.mark = Mark::notPreviewed;
        report(item);
        items_.append(item);
        progressIndex_ = int(items_.size()) - 1;
    }
    notifyListeners();
}

void ResetConfirmationViewModel::onStreamEnd(std::optional<QString> error) {
    if (isDisposed() || finished_) return;
    silence_->stop();
    stream_.reset();
    if (error) {
        log_->e(QStringLiteral("Reset delete stream failed: ") + *error);
        streamError_ = QStringLiteral("Reset delete stream failed: ") + *error;
    }
    // A row the daemon never reported counts as failed.
    for (Item &item : items_) {
        if (item.status != Status::pending && item.status != Status::inProgress) continue;
        item.status = Status::error;
        item.mark = Mark::notReported;
    }
    stopping_ = false;
    finished_ = true;
    notifyListeners();
}

int ResetConfirmationViewModel::successCount() const {
    int n = 0;
    for (const Item &item : items_) n += item.status == Status::success;
    return n;
}

int ResetConfirmationViewModel::failedCount() const {
    int n = 0;
    for (const Item &item : items_) n += item.status == Status::error;
    return n;
}

bool ResetConfirmationViewModel::hasWallet() const {
    for (const Item &item : items_)
        if (item.isWallet) return true;
    return false;
}

QString ResetConfirmationViewModel::verb() const {
    return hasWallet() ? QStringLiteral("deleted or moved") : QStringLiteral("deleted");
}

ResetConfirmationViewModel::Header ResetConfirmationViewModel::header() const {
    if (!finished_) return Header::confirm;
    if (failedCount() == 0) return Header::success;
    // Nothing went through: not a partial success.
    return successCount() == 0 ? Header::failed : Header::partial;
}

QStringList ResetConfirmationViewModel::previewPaths() const {
    QStringList out;
    for (const Item &item : items_) out.append(item.path);
    return out;
}

QString ResetConfirmationViewModel::statusLine() const {
    if (!started_) return QStringLiteral("The following %1 items will be %2:").arg(rowCount()).arg(verb());
    if (!finished_) {
        if (stopping_) return QStringLiteral("Stopping binaries...");
        return QStringLiteral("Deleting: %1 / %2").arg(progressIndex_ + 1).arg(rowCount());
    }
    QString line = (hasWallet() ? QStringLiteral("Reset") : QStringLiteral("Deleted")) +
                   QStringLiteral(" %1 items").arg(successCount());
    if (failedCount() >= 1) line += QStringLiteral(", %1 failed").arg(failedCount());
    return line;
}
