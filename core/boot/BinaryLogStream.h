#pragma once

#include "core/config/BinaryTables.h"
#include "orchestrator/v1/orchestrator.pb.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class OrchestratorRPC;
class StreamSubscription;
class Timer;

// One daemon's output as the orchestrator forwards it (StreamLogs), copied
// into the LogProvider for as long as this object lives. After an error or
// an end the stream is opened again 5 s later, asking for the frames after
// the last one received (its run id and sequence).
//
// It is broken from an error or an end until the stream opened again proves
// itself: by a frame, or by standing open kSettleMs without failing. The
// stream sends nothing while the daemon prints nothing, so a quiet stream is
// taken as back once a refusal would have come.
class BinaryLogStream : public QObject {
    Q_OBJECT
public:
    static constexpr int kReopenDelayMs = 5000;
    static constexpr int kSettleMs = 3000;

    BinaryLogStream(std::shared_ptr<OrchestratorRPC> orchestrator, QString name, BinaryType type,
                    std::optional<orchestrator::v1::StreamLogsResponse> cursor = std::nullopt,
                    QObject *parent = nullptr);
    ~BinaryLogStream() override;

    const QString &name() const { return name_; }
    // The last frame received (or the cursor given at construction).
    const std::optional<orchestrator::v1::StreamLogsResponse> &cursor() const { return cursor_; }
    // Streams opened so far.
    int opened() const { return opened_; }
    BinaryType type() const { return type_; }
    bool broken() const { return broken_; }
    // The stream ended or failed and waits for its reopen's time.
    bool waitingToReopen() const;

    void start();

signals:
    void brokenChanged(bool broken);

private:
    void open();
    void onFrame(const orchestrator::v1::StreamLogsResponse &frame);
    void onOver();
    void setBroken(bool broken);

    std::shared_ptr<OrchestratorRPC> orchestrator_;
    QString name_;
    BinaryType type_;
    std::optional<orchestrator::v1::StreamLogsResponse> cursor_;
    std::shared_ptr<StreamSubscription> subscription_;
    Timer *reopen_ = nullptr;
    Timer *settle_ = nullptr;
    bool broken_ = false;
    // Bumped on every open, so the handlers of an older stream do nothing.
    quint64 generation_ = 0;
    int opened_ = 0;
};
