#pragma once

#include "core/config/Binary.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class Logger;

// The restore panel of wallet creation. Until the restore itself is built it
// names itself and keeps what the shell hands it: the restart after a restore
// and the binaries stopped before one.
class WalletBackupRestoreOptions : public QWidget {
    Q_OBJECT
public:
    using Restart = std::function<void(std::shared_ptr<Logger>)>;

    WalletBackupRestoreOptions(Restart restart, QList<BinaryPtr> binariesToStop, QWidget *parent = nullptr);

    const Restart &restart() const { return restart_; }
    const QList<BinaryPtr> &binariesToStop() const { return binariesToStop_; }

private:
    Restart restart_;
    QList<BinaryPtr> binariesToStop_;
};
