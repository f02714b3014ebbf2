#pragma once

#include "core/classes/BaseViewModel.h"

#include <qcoro/qcorotask.h>
#include "core/rpcs/sidechain/BlockchainInfo.h"

#include <QList>
#include <QPair>
#include <memory>
#include <optional>

class SidechainRPC;
class Timer;

// The Information tab's state: the node's block information, its balances
// and the sidechain's wealth, loaded when the tab opens, on Refresh and every
// 5 s while auto-refresh is on. A load that ends after a later one started
// is dropped; a load that ends after the tab closed changes nothing.
class SidechainInfoViewModel : public BaseViewModel {
    Q_OBJECT
public:
    static constexpr int kAutoRefreshMs = 5000;

    struct Section {
        QString title;
        QList<QPair<QString, QString>> entries;
    };

    explicit SidechainInfoViewModel(QString sidechain, QObject *parent = nullptr);

    bool loading() const { return loading_; }
    const std::optional<QString> &error() const { return error_; }
    bool autoRefresh() const { return autoRefresh_; }
    QList<Section> sections() const;

    void load();
    void setAutoRefresh(bool on);
    void dispose() override;

    // "abcdefghij...klmnopqrst" for a text longer than 20 characters.
    static QString truncateHash(const QString &hash);

private:
    QCoro::Task<void> loadInfo(quint64 generation);

    const std::shared_ptr<SidechainRPC> rpc_;
    QString sidechain_;
    Timer *timer_;
    quint64 generation_ = 0;
    bool loading_ = true;
    bool autoRefresh_ = false;
    std::optional<QString> error_;
    std::optional<BlockchainInfo> info_;
    std::optional<double> confirmed_, unconfirmed_, wealth_;
};
