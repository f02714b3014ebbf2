#pragma once

#include "core/classes/BaseViewModel.h"
#include "core/rpcs/sidechain/CoreTransaction.h"

#include <QCoro/QCoroTask>
#include <memory>
#include <vector>

class SidechainTransactionsProvider;

// The wallet's transactions for the history card, filtered by the search
// text (txid, address or amount).
class LatestWalletTransactionsViewModel : public BaseViewModel {
    Q_OBJECT
public:
    explicit LatestWalletTransactionsViewModel(QObject *parent = nullptr);

    const QString &searchText() const { return search_; }
    void setSearchText(const QString &text);
    std::vector<CoreTransaction> entries() const;
    // Whether a transaction matches a search text (any text matches an empty one).
    static bool matches(const CoreTransaction &transaction, const QString &search);

    void dispose() override;

private:
    QCoro::Task<void> initialLoad();

    const std::shared_ptr<SidechainTransactionsProvider> provider_;
    QString search_;
    QMetaObject::Connection listener_;
};
