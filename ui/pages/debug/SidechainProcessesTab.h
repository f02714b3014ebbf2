#pragma once

#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QWidget>
#include <memory>

class Binary;
class BinaryProvider;
class BitcoinConfSource;
class StringTableModel;
class VeskTable;

// "Processes": every known executable with its type, port and whether it is
// connected, redrawn whenever the binary provider changes. The port is the
// one the daemon really listens on: the orchestrator's is shifted by the
// instance offset, Bitcoin Core's is the configured RPC port (the Bitcoin
// configuration source is optional: without one, the descriptor's port).
class SidechainProcessesTab : public QWidget {
    Q_OBJECT
public:
    explicit SidechainProcessesTab(QWidget *parent = nullptr);

    VeskTable *table() const { return table_; }
    StringTableModel *rows() const { return rows_; }

private:
    void render();
    qint64 portOf(const Binary &binary) const;

    const std::shared_ptr<BinaryProvider> binaries_;
    const std::shared_ptr<BitcoinConfSource> bitcoinConf_;
    StringTableModel *rows_;
    VeskTable *table_;
    VeskConnectionGuard guard_; // last member: destroyed first
};
