#pragma once

#include "core/rpcs/sidechain/BlockchainInfo.h"
#include "ui/pages/debug/AutoRefreshViewModel.h"

#include <QList>
#include <QPair>
#include <memory>
#include <optional>

class SidechainRPC;

// The Information tab's state: the node's block information, its balances
// and the sidechain's wealth, loaded when the tab opens, on Refresh and every
// 5 s while auto-refresh is on. A load that ends after a later one started
// is dropped; a load that ends after the tab closed changes nothing.
class SidechainInfoViewModel : public AutoRefreshViewModel {
    Q_OBJECT
public:
    static constexpr int kAutoRefreshMs = 5000;

    struct Section {
        QString title;
        QList<QPair<QString, QString>> entries;
    };

    explicit SidechainInfoViewModel(QString sidechain, QObject *parent = nullptr);

    QList<Section> sections() const;

    // "abcdefghij...klmnopqrst" for a text longer than 20 characters.
    static QString truncateHash(const QString &hash);

private:
    QCoro::Task<std::function<void()>> fetch() override;

    const std::shared_ptr<SidechainRPC> rpc_;
    QString sidechain_;
    std::optional<BlockchainInfo> info_;
    std::optional<double> confirmed_, unconfirmed_, wealth_;
};
