#pragma once

#include "core/boot/BinaryLogStream.h"

#include <QList>
#include <QObject>
#include <map>
#include <memory>

// The daemons' log streams of this process, one per daemon name. A boot that
// runs again (the wallet restore asks for one) finds its streams still open,
// so no line reaches the log store twice.
class BinaryLogStreams : public QObject {
    Q_OBJECT
public:
    // The stream of name, started now unless it already runs.
    BinaryLogStream &ensure(std::shared_ptr<OrchestratorRPC> orchestrator, const QString &name, BinaryType type);
    BinaryLogStream *find(const QString &name) const;
    int size() const { return int(streams_.size()); }
    // Every stream, in the order of their names.
    QList<BinaryLogStream *> all() const;

signals:
    // A stream was added, or one broke or came back.
    void changed();

private:
    std::map<QString, std::unique_ptr<BinaryLogStream>> streams_;
};
