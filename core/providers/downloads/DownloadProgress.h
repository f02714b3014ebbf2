/*
 * Plain value describing one running download, comparable so that a new report can be checked for
 * changes.
 */
#pragma once

#include "orchestrator/v1/orchestrator.pb.h"

#include <QHash>
#include <QString>

// One download the daemon reports as running.
struct DownloadProgress {
    orchestrator::v1::BinaryType binary = orchestrator::v1::BINARY_TYPE_UNSPECIFIED;
    qint64 mbDownloaded = 0;
    qint64 mbTotal = 0;
    QString message;

    bool operator==(const DownloadProgress &) const = default;
};

inline size_t qHash(const DownloadProgress &p, size_t seed = 0) {
    // Mixes in the same four fields that the defaulted equality compares, so equal values hash
    // alike.
    return qHashMulti(seed, int(p.binary), p.mbDownloaded, p.mbTotal, p.message);
}
