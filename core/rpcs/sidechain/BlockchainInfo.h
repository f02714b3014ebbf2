#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

// The summary of a sidechain that the debug window shows.
struct BlockchainInfo {
    QString chain;
    qint64 blocks = 0;
    qint64 headers = 0;
    QString bestblockhash;
    double difficulty = 0.0;
    qint64 time = 0;
    qint64 mediantime = 0;
    double verificationprogress = 0.0;
    bool initialblockdownload = false;
    QString chainwork;
    qint64 sizeOnDisk = 0;
    bool pruned = false;
    QStringList warnings;
    QString startupMessage;

    // The fourteen members in declaration order, under their map keys
    // ("size_on_disk", "startup_message").
    nlohmann::ordered_json toMap() const;
    // The compact JSON text of toMap().
    QString toJson() const;
};
