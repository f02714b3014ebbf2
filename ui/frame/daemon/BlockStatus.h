#pragma once

#include "core/providers/chain/SyncInfo.h"

#include <QWidget>

// The sync progress under a daemon card's header: the mainchain's phase when
// one is set, else one bar of blocks against headers (or "<n> sync height"
// once synced) or, with a verification goal, a "Blocks" and a "Verified" row.
class BlockStatus : public QWidget {
    Q_OBJECT
public:
    BlockStatus(const QString &name, const SyncInfo &info, QWidget *parent = nullptr);

    // The tooltip of the one-row form.
    static QString tooltipText(const QString &name, const SyncInfo &info);
};
