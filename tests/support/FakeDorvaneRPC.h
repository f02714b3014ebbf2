#pragma once

#include "core/interfaces/DorvaneRPC.h"
#include "core/utils/Async.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <stdexcept>

// A Dorvane daemon client for the success paths of wallet backups and file
// restores (the program registers none). It hands over its archive in
// pieces, each on a later turn of the event loop, and can fail part-way.
class FakeDorvaneRPC : public DorvaneRPC {
public:
    QList<QByteArray> pieces = {QByteArray("PK\x03\x04", 4), QByteArray(4096, 'w'), QByteArray("end")};
    // Fails the export after handing over this many pieces.
    int failAfterPieces = -1;
    // Runs after the first piece (e.g. to place a file under the final name).
    std::function<void()> afterFirstPiece;
    bool encrypted = false;
    QString password;      // what an encrypted backup wants
    QString restoreError;  // a restore fails with this text when set
    QStringList inspected; // the files inspected
    QStringList restored;  // "<file>|<password>" per restore

    QByteArray whole() const {
        QByteArray all;
        for (const QByteArray &p : pieces) all += p;
        return all;
    }

    QCoro::Task<void> exportWalletBackup(Sink write) override {
        int handed = 0;
        for (const QByteArray &piece : pieces) {
            if (handed == failAfterPieces) throw std::runtime_error("the wallet daemon stopped answering");
            co_await yieldToEventLoop();
            write(piece);
            if (++handed == 1 && afterFirstPiece) afterFirstPiece();
        }
    }
    QCoro::Task<BackupFileInfo> inspectWalletBackup(QString path) override {
        inspected << path;
        co_await yieldToEventLoop();
        BackupFileInfo info;
        info.encrypted = encrypted;
        co_return info;
    }
    QCoro::Task<void> restoreWalletBackup(QString path, QString given) override {
        co_await yieldToEventLoop();
        if (encrypted && given != password) throw std::runtime_error("wrong password");
        if (!restoreError.isEmpty()) throw std::runtime_error(restoreError.toStdString());
        restored << path + QLatin1Char('|') + given;
    }
};
